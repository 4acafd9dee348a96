#pragma once
// An observable object that announces a change whenever any of the publishers it watches sends
// a value after the first: how a screen of these panels rebuilds on the players' and stores'
// published values, which are not observable objects themselves.
//
// Lives on the main loop; the publishers must send there.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Publisher.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>
#include <vector>

namespace dotwell {

class ChangeWatch final : public platform::ui::decl::ObservableObject {
 public:
  template <typename T>
  ChangeWatch& watch(const platform::Publisher<T>& publisher) {
    cancellables_.push_back(publisher.dropFirst().sink([this](const T&) { sendChange(); }));
    return *this;
  }

 private:
  std::vector<platform::AnyCancellable> cancellables_;
};

}  // namespace dotwell
