/*
 * Turns keyed-archive bytes into a checked id. decode goes from the root object to its class, its
 * field and the text, and throws at the first step that fails, so an instance exists only for an
 * id that passed them all. InstallationIdMigration catches the error and logs its text as the
 * cause.
 */
#include <InstallationKit/LegacyInstallationIdContainer.h>

#include <Platform/Storage/KeyedArchive.h>

#include <algorithm>

namespace orvik {

LegacyInstallationIdContainer LegacyInstallationIdContainer::decode(std::string_view archiveBytes) {
  const auto archive = platform::KeyedArchive::decode(archiveBytes);
  const platform::ArchivedValue* root = archive.value("root");
  if (root == nullptr) throw LegacyInstallationIdError("the archive has no root object");
  const platform::ArchivedObject* object = root->objectValue();
  if (object == nullptr || object->className != kClassName) {
    throw LegacyInstallationIdError("the root object is not an " + std::string(kClassName));
  }
  const platform::ArchivedValue* field = object->field("installationId");
  const std::string* id = field != nullptr ? field->stringValue() : nullptr;
  if (id == nullptr) throw LegacyInstallationIdError("no installationId string in the archive");
  if (id->empty()) throw LegacyInstallationIdError("the archived installationId is empty");
  if (id->size() > kMaxIdLength) throw LegacyInstallationIdError("the archived installationId is too long");
  // Taken as unsigned char because UTF-8 bytes from 0x80 up would be negative in a signed char and
  // count as below 0x20.
  if (std::any_of(id->begin(), id->end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    throw LegacyInstallationIdError("the archived installationId holds control characters");
  }
  return LegacyInstallationIdContainer(*id);
}

}  // namespace orvik
