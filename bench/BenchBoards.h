#pragma once
// The board the GPU benchmarks draw: an n × n picture of 40 colours in diagonal bands, a quarter of
// it painted, with no save store; and the scratch folder those benchmarks keep their files in.
#include <BoardModel/BoardModel.h>

#include <Platform/Storage/UserDefaults.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace dotwell::bench {

/// A folder of this process in the temporary folder, made at the first call and removed with
/// everything in it when the process exits. A static made after the first call (a settings store
/// kept there) is destroyed before it, so its last writes land before the removal.
inline const std::filesystem::path& scratchFolder() {
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("dotwell-bench-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

inline DrawingRaw bandedDrawing(int n) {
  DrawingRaw raw;
  raw.id = "bench";
  for (int i = 1; i <= 40; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", (i * 53) % 256, (i * 97) % 256, (i * 31) % 256);
    raw.colors[std::to_string(i)] = hex;
  }
  raw.matrix.assign(static_cast<std::size_t>(n), std::vector<std::int64_t>(static_cast<std::size_t>(n)));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      raw.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 1 + (r + c) / 10 % 40;
  return raw;
}

inline std::shared_ptr<BoardModel> bandedBoard(int n, platform::UserDefaults& defaults) {
  auto model = std::make_shared<BoardModel>(bandedDrawing(n), false, nullptr, defaults);
  for (int r = 0; r < n / 2; ++r)
    for (int c = 0; c < n / 2; ++c) model->paintCell(c, r);
  model->afterPaint();
  return model;
}

}  // namespace dotwell::bench
