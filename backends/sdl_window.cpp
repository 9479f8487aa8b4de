// SDL2 window and GL context set-up, event pumping and fullscreen.
#include "backends/sdl_window.h"

#include <SDL2/SDL.h>

#include "backends/gl_api.h"

namespace gw {

// Starts SDL's video and event systems, asks for a GL version, then creates the window and its
// context, which the object owns until its destructor. The attributes come before SDL_CreateWindow
// because SDL reads them when it makes the window and the context. When a later step fails, the
// half-built object is dropped and its destructor releases whatever was made. From then on the
// owner's loop pumps events to the handlers, draws at the drawable's pixel size and swaps.
std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
#if defined(__EMSCRIPTEN__)
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL;
#if !defined(__EMSCRIPTEN__)
    // In the browser the page picks the canvas's pixels itself (web::canvasDisplaySize, at most
    // twice its CSS size); SDL's high-DPI mode would multiply them by the screen's ratio again.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = options.width > 0 ? options.width : 1280;
    const int h = options.height > 0 ? options.height : 720;
    std::unique_ptr<SdlWindow> win(new SdlWindow);
    win->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    // Adaptive vsync where the driver has it, else plain vsync.
    if (options.vsync) {
        // SDL returns non-zero where adaptive vsync is not supported. The fallback's own result is
        // ignored, so a driver that refuses both still gets a window.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    win->fullscreen_ = options.fullscreen;
    return win;
}

SdlWindow::~SdlWindow() {
    // The context goes before the window it was made for. Either may be null after a failed open.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closeRequested_ = true;
        // Key repeats are skipped, or holding F11 would flip the mode again and again.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat)
            setFullscreen(!fullscreen_);
        for (auto& h : handlers_) h(event);
    }
}

// On a high-DPI screen this can exceed the size given to setSize: a 1280-wide window at a scale of
// 2 has 2560 pixels.
int SdlWindow::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void SdlWindow::setSize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

// The flag follows only a successful switch, so the next F11 toggles from the real state.
void SdlWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

std::string SdlWindow::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace gw
