#pragma once
// From the app's values to the library's exported objects: each collection case to its library
// collection, the get-collection action of a collection, id texts to id objects, and an entity's
// local id text.
//
// Any thread.
#include <MurraKitExtension/MurraCollection.h>

#include <v2/ios/MurraKitActions.h>
#include <v2/ios/MurraKitEntities.h>
#include <v2/ios/MurraKitEntityCollections.h>
#include <v2/ios/MurraKitModelValues.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

std::shared_ptr<const ::MurraAuthorFilter> libraryAuthorFilter(const dotwell::MurraAuthorFilter& filter);
std::shared_ptr<const ::MurraDateFilter> libraryDateFilter(const dotwell::MurraDateFilter& filter);

std::shared_ptr<const MurraKitMurraEntityCollectionActivity> libraryCollection(
    const MurraCollection::Activity& collection);
std::shared_ptr<const MurraKitMurraEntityCollectionComment> libraryCollection(
    const MurraCollection::Comment& collection);
/// A bookmarked collection without filters is the library's unfiltered one.
std::shared_ptr<const MurraKitMurraEntityCollectionPost> libraryCollection(const MurraCollection::Post& collection);
std::shared_ptr<const MurraKitMurraEntityCollectionProfile> libraryCollection(
    const MurraCollection::Profile& collection);
std::shared_ptr<const MurraKitMurraEntityCollectionProject> libraryCollection(
    const MurraCollection::Project& collection);

/// The get-collection action asking for `size` entities, appended after what the collection
/// holds or replacing it.
std::shared_ptr<MurraKitActionActivitiesActionGetCollection> getCollectionAction(
    const MurraCollection::Activity& collection, std::int32_t size, bool append);
std::shared_ptr<MurraKitActionCommentActionGetCollection> getCollectionAction(
    const MurraCollection::Comment& collection, std::int32_t size, bool append);
/// Without a comment count the library's default count applies.
std::shared_ptr<MurraKitActionPostActionGetCollection> getCollectionAction(
    const MurraCollection::Post& collection, std::int32_t size, bool append,
    std::optional<std::int32_t> nbComments = std::nullopt);
std::shared_ptr<MurraKitActionProfileActionGetCollection> getCollectionAction(
    const MurraCollection::Profile& collection, std::int32_t size, bool append);
std::shared_ptr<MurraKitActionProjectActionGetCollection> getCollectionAction(
    const MurraCollection::Project& collection, std::int32_t size, bool append);

MurraLocalId toLocalId(const std::string& value);
std::vector<MurraLocalId> toLocalIds(const std::vector<std::string>& values);
MurraKitMurraRemoteId toRemoteId(const std::string& value);

/// The text of an entity's local id, so entities can be listed by identity.
std::string entityId(const MurraKitMurraActivity& activity);
std::string entityId(const MurraKitMurraComment& comment);
std::string entityId(const MurraKitMurraPost& post);
std::string entityId(const MurraKitMurraProfile& profile);
std::string entityId(const MurraKitMurraProject& project);

}  // namespace dotwell
