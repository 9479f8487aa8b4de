// The site's map view: a camera looking straight down over the site, and the route laid over
// the ground as strips a player can follow with the eye: white legs, a green start, a blue goal.
#include "content/SiteTopView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/SceneKit.h"
#include "content/SiteTerrain.h"
#include "platform/visuals.h"

using scenekit::object;

namespace {

// Above every prop (a crane's mast is 25 m), so the route reads over the scenery.
constexpr float kOverlayHeight = 32;
constexpr float kLegWidth = 1.6f;
// Margin of ground around the farthest point of the route and the scenery.
constexpr float kMargin = 20;

void marker(gw::Engine& e, gw::GameObject& parent, const std::string& name, gw::Vec3 centre,
            gw::Vec3 extent, float yaw, gw::Color color, gw::MeshShape shape) {
    gw::GameObject& o = object(e, name, &parent);
    o.transform().setLocalPosition(centre);
    if (yaw != 0) o.transform().setLocalEulerAngles({0, yaw, 0});
    o.transform().setLocalScale(extent);
    auto& mr = o.addComponent<gw::MeshRenderer>();
    mr.shape = shape;
    mr.castShadows = false;
    mr.material().color = color;
}

}  // namespace

void buildSiteTopView(gw::Engine& e, const TerrainSpec& terrain, const LevelSite& site) {
    gw::GameObject& view = object(e, "SiteTopView", nullptr, false);
    view.transform().setPosition(site.origin);

    std::vector<gw::Vec3> route{site.start.position};
    route.insert(route.end(), site.checkpoints.begin(), site.checkpoints.end());
    if (site.parking) route.push_back(site.parking->position);
    // The half extent the camera must show: the route, the props, the water and the shapes.
    float reach = 30;
    auto seen = [&](gw::Vec3 p, float r) {
        reach = std::max(reach, std::max(std::fabs(p.x), std::fabs(p.z)) + r);
    };
    for (gw::Vec3 p : route) seen(p, 0);
    for (const SiteProp& p : site.props) seen(p.position, std::hypot(p.size.x, p.size.z) / 2);
    for (const SiteZone& w : site.water) seen(w.position, std::hypot(w.size.x, w.size.z) / 2);
    for (const SiteShape& s : site.shapes)
        seen(s.position, std::hypot(s.width, s.length) / 2 + s.side);
    reach = std::min(reach + kMargin, terrain.size.x / 2);

    gw::GameObject& eye = object(e, "Camera", &view);
    eye.transform().setLocalPosition({0, kOverlayHeight + 200, 0});
    eye.transform().setLocalEulerAngles({90, 0, 0});
    auto& cam = eye.addComponent<gw::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = reach;
    cam.depth = 1000;
    cam.nearClip = 1;
    cam.farClip = 400;

    gw::GameObject& strips = object(e, "Route", &view);
    const gw::Color white{0.96f, 0.96f, 0.92f, 1};
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const gw::Vec3 a = route[i], b = route[i + 1];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float len = std::hypot(dx, dz);
        if (len < 0.01f) continue;
        const float yaw = std::atan2(dx, dz) * 180 / 3.14159265f;
        marker(e, strips, "Leg" + std::to_string(i + 1),
               {(a.x + b.x) / 2, kOverlayHeight, (a.z + b.z) / 2}, {kLegWidth, 0.2f, len}, yaw,
               white, gw::MeshShape::Box);
    }
    for (std::size_t i = 0; i < site.checkpoints.size(); ++i) {
        const gw::Vec3 c = site.checkpoints[i];
        marker(e, strips, "CheckPoint" + std::to_string(i + 1), {c.x, kOverlayHeight + 0.2f, c.z},
               {4, 0.2f, 4}, 0, {1, 0.85f, 0.1f, 1}, gw::MeshShape::Cylinder);
    }
    const gw::Vec3 s = site.start.position;
    marker(e, strips, "Start", {s.x, kOverlayHeight + 0.4f, s.z}, {6, 0.2f, 6}, site.start.yaw,
           {0.15f, 0.8f, 0.2f, 1}, gw::MeshShape::Box);
    if (site.parking) {
        const SiteZone& p = *site.parking;
        marker(e, strips, "Goal", {p.position.x, kOverlayHeight + 0.4f, p.position.z},
               {p.size.x, 0.2f, p.size.z}, p.yaw, {0.15f, 0.35f, 0.95f, 1}, gw::MeshShape::Box);
    }
}
