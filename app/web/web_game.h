// What the browser build keeps for as long as the page lives: the engine, its services and the
// canvas's presenter, shared by the page's entry points (web_main.cpp, page_hooks.cpp).
#pragma once

#include <memory>

#include "backends/frame_loop.h"
#include "backends/web/browser.h"
#include "backends/window_presenter.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/physics.h"
#include "platform/vehicle_kit.h"

struct WebGame {
    gw::Engine engine;
    std::unique_ptr<gw::GameServices> services;
    std::unique_ptr<gw::PhysicsWorld> physics;
    std::unique_ptr<gw::ToastDisplay> toasts;
    std::unique_ptr<gw::WindowPresenter> presenter;
    gw::FrameLoop loop;
    // Files written outside the store, persisted after the frame that changed them.
    gw::web::FileWatch files;
};

// The running game, or null before the page's saved files are loaded (or when it failed).
WebGame* webGame();
