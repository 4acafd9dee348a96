// The launch benchmark's peer (bench_app runs it): a bare program that opens an SDL window and
// draws one Cairo frame, so the app's launch is set beside the least a program that shows a frame
// of its own must do. A program of its own, linked with SDL and Cairo only: the app's libraries,
// their loading and their start-up would count against the peer.
#include <cairo.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

/// What the bare program does: an SDL window the size of the phone's screen in points, one Cairo
/// frame the size the app draws in that mode (the phone's pixels headless, the window's in a
/// window) uploaded and presented. Exits 0 after telling its parent.
int bareFrame(bool headless) {
  constexpr int kWidth = 390, kHeight = 844, kScale = 3;
  // In a window the driver is the one the app's window host takes (x11 where DISPLAY is set, else
  // wayland), and nothing else: left to choose, SDL falls back to a driver without a display when
  // DISPLAY names no server, so the peer would "show" a frame where the app's launch fails.
  if (!headless) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = display && *display ? "x11" : wayland && *wayland ? "wayland" : nullptr;
    if (!driver) {
      std::fprintf(stderr, "bare-frame: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
      return 1;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare-frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                        SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "bare-frame: %s\n", SDL_GetError());
    return 1;
  }
  const int width = headless ? kWidth * kScale : kWidth, height = headless ? kHeight * kScale : kHeight;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, static_cast<double>(width) / kWidth, static_cast<double>(height) / kHeight);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // A header and a grid of tiles, as the catalog's first frame has.
  cairo_set_source_rgb(cr, 0.23, 0.48, 0.84);
  cairo_rectangle(cr, 0, 0, kWidth, 120);
  cairo_fill(cr);
  for (int i = 0; i < 6; ++i) {
    cairo_set_source_rgb(cr, 0.96, 0.65 - 0.05 * i, 0.14);
    cairo_rectangle(cr, 16 + (i % 2) * 187, 140 + (i / 2) * 187, 171, 171);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_font_size(cr, 17);
  cairo_move_to(cr, 16, 80);
  cairo_show_text(cr, "Dotwell");
  cairo_surface_flush(surface);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                           height);
  SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  std::fprintf(stderr, "bare-frame: shown\n");
  std::fflush(stderr);
  SDL_DestroyTexture(texture);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace

/// `bench_app_bare_frame headless|window`: prints "bare-frame: shown" once the frame is presented.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s headless|window\n", argv[0]);
    return 2;
  }
  return bareFrame(std::string_view(argv[1]) == "headless");
}
