#include <v2/ios/MurraKitFlows.h>

#include <utility>

MurraKitCloseable::~MurraKitCloseable() = default;

MurraKitObservation::MurraKitObservation(platform::StateWatch watch) : watch_(std::move(watch)) {}

// The observation outlives its handle: only `close` ends it.
MurraKitObservation::~MurraKitObservation() = default;

void MurraKitObservation::close() { watch_.cancel(); }

bool MurraKitObservation::isClosed() const { return watch_.isCancelled(); }
