/*
 * Registers a stall trigger by writing its text to the pressure file, then leaves a dedicated
 * thread blocked in poll on two descriptors: that file and an eventfd used to end the thread. The
 * watch object owns both descriptors and closes them after joining the thread, so the thread reads
 * its fields without a lock. A wake-up for pressure becomes a task on the main run loop.
 */
#include <Platform/System/MemoryPressureWatch.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/System/Application.h>
#include <Platform/System/SystemLog.h>

#include <fmt/core.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::system {

// "some" counts time in which at least one task is stalled, unlike "full", which needs all
// non-idle tasks stalled at once. Both numbers are in microseconds.
std::string MemoryPressureWatch::triggerText(const Trigger& trigger) {
  return fmt::format("some {} {}", trigger.stall.count(), trigger.window.count());
}

std::unique_ptr<MemoryPressureWatch> MemoryPressureWatch::start(const std::filesystem::path& pressureFile,
                                                                Trigger trigger, std::function<void()> onPressure) {
  const int fd = ::open(pressureFile.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    systemLog().info("no memory pressure file at {} ({}): no memory warnings", pressureFile.string(),
                     std::strerror(errno));
    return nullptr;
  }
  // The trigger lives as long as this descriptor; the text goes in one write with its final NUL.
  const auto text = triggerText(trigger);
  if (::write(fd, text.c_str(), text.size() + 1) < 0) {
    systemLog().info("the memory pressure file refused the trigger \"{}\" ({}): no memory warnings", text,
                     std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  const int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop < 0) {
    ::close(fd);
    return nullptr;
  }
  if (!onPressure) onPressure = [] { Application::shared().receiveMemoryWarning(); };
  auto watch = std::unique_ptr<MemoryPressureWatch>(new MemoryPressureWatch(fd, stop, std::move(onPressure)));
  // Started last, once the fields that run() reads are set. The raw pointer stays valid because
  // the destructor joins the thread before the fields go away.
  watch->thread_ = std::thread([raw = watch.get()] { raw->run(); });
  return watch;
}

MemoryPressureWatch::MemoryPressureWatch(int pressureFd, int stopFd, std::function<void()> onPressure)
    : pressureFd_(pressureFd), stopFd_(stopFd), onPressure_(std::move(onPressure)) {}

MemoryPressureWatch::~MemoryPressureWatch() {
  // A non-zero eventfd counter makes stopFd_ readable, which ends the poll that has no timeout.
  // The join must come before the closes, or the thread could poll descriptor numbers already
  // closed or reused.
  const std::uint64_t one = 1;
  (void)!::write(stopFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  ::close(pressureFd_);
  ::close(stopFd_);
}

void MemoryPressureWatch::run() {
  for (;;) {
    pollfd fds[2] = {{.fd = pressureFd_, .events = POLLPRI, .revents = 0},
                     {.fd = stopFd_, .events = POLLIN, .revents = 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      systemLog().warning("the memory pressure watch stops: {}", std::strerror(errno));
      return;
    }
    // Stop is tested before pressure, so when both are ready at once no further call is posted.
    if (fds[1].revents != 0) return;
    if (fds[0].revents & POLLERR) {
      // The file went away (the pressure group was removed): nothing more will come.
      systemLog().warning("the memory pressure file closed its trigger; the watch stops");
      return;
    }
    // The task carries its own copy of the function, so a call already posted does not depend on
    // the watch still existing.
    if (fds[0].revents & POLLPRI) RunLoop::main().post([onPressure = onPressure_] { onPressure(); });
  }
}

}  // namespace platform::system
