/*
 * Serialises jobs by wrapping a base executor with a parallelism limit of one.
 */
#include <Platform/Core/SerialQueue.h>

namespace platform {

SerialQueue::SerialQueue(std::string label) : SerialQueue(std::move(label), ioPool()) {}

// `label_` is declared before `executor_`, so it is already filled when passed here.
SerialQueue::SerialQueue(std::string label, const Executor& base)
    : label_(std::move(label)), executor_(limitedParallelism(base, 1, label_)) {}

void SerialQueue::post(UniqueFunction<void()> fn) const { platform::post(executor_, std::move(fn)); }

bool SerialQueue::isCurrent() const { return isRunningIn(executor_); }

}  // namespace platform
