// The machines' bodies as low-poly meshes built in code: the dumper truck's cab and chassis,
// its tipping bed with ribs and a canopy over the cab, the excavator's house with its
// counterweight and engine cover, its cab, its boom and stick with their hydraulic cylinders,
// its bucket with teeth, and the mixer's drum with its spiral fins. Each is drawn in the space
// of the part it moves with; colours come with the vertices (paint, rubber, steel, glass).
#pragma once

#include "platform/mesh_shapes.h"
#include "platform/ui.h"

namespace machine {

// Truck root space: wheels 0.55 m up, the cab from z 1.5 to 3.0, the bed's pivot at y 2.0,
// z -2.9.
gw::MeshData dumperBody(gw::Color paint);
// Bed space: the pivot at its rear edge, the floor 0.1 m above it, walls 1 m high round
// 2.4 x 4.4 m, a canopy reaching forward over the cab.
gw::MeshData dumperBed(gw::Color paint);
// Upper-body space (Z up, -Y forward): deck, engine cover, counterweight, rails.
gw::MeshData excavatorHouse(gw::Color paint);
// Cab space (as the upper body): the cab standing on the deck, glass on three sides.
gw::MeshData excavatorCab(gw::Color paint);
// Boom space: from its foot at the origin to the stick's joint at (-2.83, -2.83, 0), bent at a
// knee, with lugs for the rams that move it and the stick.
gw::MeshData excavatorBoom(gw::Color paint);
// Stick space: from its joint at the origin down 3 m to the bucket, the lever its ram pushes
// behind the joint, the bucket's cylinder on its back.
gw::MeshData excavatorStick(gw::Color paint);
// The bucket's cup space (as its colliders): floor at x 1.1, back at y 1.3, lip at y -1.3,
// sides at z +-1.3, open towards -x, teeth along the lip.
gw::MeshData excavatorBucket();
// The mixer's drum along its own Y, 3.6 m long and 2.1 m across, tapering to its mouth, fins
// winding round it.
gw::MeshData mixerDrum();

// An excavator's track in its own space (X across, Z along, the wheels' axles at y 0, z +-span/2):
// the loop of links round both wheels, `radius` round each end, its texture's V running along
// the loop in metres, so a pattern scrolled along V moves the links round it.
gw::MeshData trackLoop(float span, float radius, float width, float thickness);
// What the loop runs round: the frame, the rollers under it and over it, the idler at the front.
gw::MeshData trackFrame(float span, float radius, float width);
// The toothed sprocket that drives the loop, round the X axis.
gw::MeshData sprocket(float radius, float width);

// A wheel round the X axis: a tyre with tread blocks in two staggered rows, a painted rim
// dished on both faces, the hub and its nuts.
gw::MeshData wheel(float diameter, float width, gw::Color rim);

// Loads, unit-sized and centred like the simple shapes:
// a concrete pipe along Y, hollow, its opening `inner` (0 to 1) of its width;
gw::MeshData concretePipe(float inner = 0.82f);
// a heap of loose sand or earth rising from y -0.5 to a rounded top at 0.5;
gw::MeshData heap();
// a load that fills a bed: a level layer with a heap on it;
gw::MeshData bedLoad();
// a field stone, flat-faced and irregular; `variant` picks one of a few shapes.
gw::MeshData rock(int variant);

}  // namespace machine
