// The desktop window: an SDL2 window with an OpenGL 3.3 core context, its events handed to
// whoever listens (the frame loop, the input devices), fullscreen on request or on F11.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace gw {

struct WindowOptions {
    std::string title = "Groundworks";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
};

class SdlWindow {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;

    // Null with `error` set when there is no display or no suitable OpenGL.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Hands every pending event to the handlers, in the order they were added. F11 toggles
    // fullscreen and a close request is remembered; both still reach the handlers.
    void pumpEvents();
    bool closeRequested() const { return closeRequested_; }
    void addEventHandler(EventHandler handler) { handlers_.push_back(std::move(handler)); }

    // The drawable size in pixels (what the game reads as the screen size).
    int pixelWidth() const;
    int pixelHeight() const;
    void setSize(int width, int height);
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // The GL driver's own name for what draws ("llvmpipe ...").
    std::string rendererName() const;

    void swap();
    SDL_Window* handle() const { return window_; }

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
    std::vector<EventHandler> handlers_;
};

}  // namespace gw
