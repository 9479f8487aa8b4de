// What the browser build keeps for as long as the page lives: the engine, its services and the
// canvas's presenter, shared by the page's entry points (web_main.cpp, page_hooks.cpp).
#pragma once

#include <memory>

#include "backends/audio/audio_output.h"
#include "backends/frame_loop.h"
#include "backends/input/sdl_input.h"
#include "backends/web/browser.h"
#include "backends/web/page_focus.h"
#include "backends/web/render_scale.h"
#include "backends/window_presenter.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/toast.h"
#include "services/game_services.h"

struct WebGame {
    gw::Engine engine;
    std::unique_ptr<gw::GameServices> services;
    std::unique_ptr<gw::PhysicsWorld> physics;
    std::unique_ptr<gw::ToastDisplay> toasts;
    std::unique_ptr<gw::WindowPresenter> presenter;
    std::unique_ptr<gw::AudioOutput> audio;
    std::unique_ptr<gw::SdlInput> input;
    // The window's focus and the page covering the game, heard by the input as one focus.
    std::unique_ptr<gw::web::PageFocus> focus;
    gw::FrameLoop loop;
    // Files written outside the store, persisted after the frame that changed them.
    gw::web::FileWatch files;
    // Fewer pixels while the frames are slow (software WebGL, a weak phone).
    gw::web::RenderScale scale;
};

// The running game, or null before the page's saved files are loaded (or when it failed).
WebGame* webGame();
