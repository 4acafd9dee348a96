// Classes created by name and used through an interface they conform to.
#include <Platform/Core/ClassRegistry.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Greeter {
  virtual ~Greeter() = default;
  virtual std::string greet() const = 0;
};
// Greeter is a second base, unrelated to RegisteredClass, so the object has to be found as a
// Greeter from its actual class.
struct EnglishGreeter final : RegisteredClass, Greeter {
  std::string greet() const override { return "hello"; }
};
// Can be registered and made, but has no Greeter base, which gives the non-conforming case.
struct Unrelated final : RegisteredClass {};

TEST(ClassRegistryTest, MakesByExactNameAndOnlyAsAnInterfaceTheClassHas) {
  ClassRegistry registry;
  registry.registerClass("EnglishGreeter", [] { return std::make_shared<EnglishGreeter>(); });
  registry.registerClass("Unrelated", [] { return std::make_shared<Unrelated>(); });

  const auto greeter = registry.make<Greeter>("EnglishGreeter");
  ASSERT_NE(greeter, nullptr);
  EXPECT_EQ(greeter->greet(), "hello");
  // The first object is still held here, so its address cannot be reused and a different pointer
  // does prove a new object.
  EXPECT_NE(registry.make<Greeter>("EnglishGreeter"), greeter) << "a new object each time";
  EXPECT_EQ(registry.make<Greeter>("Unrelated"), nullptr) << "does not conform";
  EXPECT_EQ(registry.make<Greeter>("englishgreeter"), nullptr) << "names are exact";
  EXPECT_EQ(registry.make("Missing"), nullptr);

  // Removes one name only; the other registration must survive.
  registry.unregisterClass("EnglishGreeter");
  EXPECT_FALSE(registry.hasClass("EnglishGreeter"));
  EXPECT_TRUE(registry.hasClass("Unrelated"));
}

}  // namespace
}  // namespace platform
