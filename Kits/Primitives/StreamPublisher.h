#pragma once
// `publisher(stream)`: the elements of an asynchronous stream as a `platform::Publisher`.
//
// Nothing happens until somebody subscribes. Each subscription starts a task on the main run loop
// that reads the stream and hands every element to the subscriber there; cancelling the
// subscription cancels the task. A stream has one consumer, so subscribe to the publisher once.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvik {

namespace detail {

template <typename Stream>
using StreamElement = typename std::invoke_result_t<decltype(&Stream::next), Stream&>::value_type::value_type;

template <typename Stream, typename Element>
platform::Task<void> forward(std::shared_ptr<Stream> stream, typename platform::Publisher<Element>::Sink sink) {
  while (auto element = co_await stream->next()) sink(*element);
}

}  // namespace detail

/// Subscribe on the main run loop; elements arrive there.
template <typename Stream, typename Element = detail::StreamElement<Stream>>
platform::Publisher<Element> publisher(Stream stream) {
  auto shared = std::make_shared<Stream>(std::move(stream));
  return platform::Publisher<Element>([shared](typename platform::Publisher<Element>::Sink sink) {
    auto task = platform::spawn(platform::mainExecutor(), detail::forward<Stream, Element>(shared, std::move(sink)));
    return task.asCancellable();
  });
}

}  // namespace orvik
