// peer_irrlicht.cpp - the box grid drawn by Irrlicht as its users write it: one cube scene
// node per box with its material, the two lights as light nodes, a camera node on the view.
#include "peer_scene.h"

#include <GL/gl.h>
#include <irrlicht/irrlicht.h>

namespace orvex::bench::peers {
namespace {

// The open device and the grid its scene holds.
struct Irrlicht {
  irr::IrrlichtDevice* device = nullptr;
  // Half-width of the grid in boxes: 5 means 11 per axis. Meaningful only while device is set.
  int grid = 0;
} g_irr;

irr::video::SColorf IrrColour(const float* c) { return irr::video::SColorf(c[0], c[1], c[2], c[3]); }

}  // namespace

void CloseIrrlicht() {
  if (g_irr.device != nullptr) {
    // closeDevice only asks for the close; the run after it lets the device act on that before
    // drop gives up the reference.
    g_irr.device->closeDevice();
    g_irr.device->run();
    g_irr.device->drop();
  }
  g_irr = Irrlicht{};
}

// Opens Irrlicht's OpenGL device with the grid's scene; false without a display.
bool OpenIrrlicht(int grid, const View& view) {
  // An open device with the same grid is reused as it stands, so a different view passed then has
  // no effect.
  if (g_irr.device != nullptr && g_irr.grid == grid) return true;
  CloseIrrlicht();
  irr::SIrrlichtCreationParameters params;
  params.DriverType = irr::video::EDT_OPENGL;
  params.WindowSize = irr::core::dimension2d<irr::u32>(kWidth, kHeight);
  params.Bits = 24;
  params.ZBufferBits = 24;
  // Without this, the buffer swap could wait for the display's refresh and hide the drawing time.
  params.Vsync = false;
  params.LoggingLevel = irr::ELL_ERROR;
  g_irr.device = irr::createDeviceEx(params);
  if (g_irr.device == nullptr) return false;
  g_irr.grid = grid;
  irr::scene::ISceneManager* scene = g_irr.device->getSceneManager();
  const std::vector<float> centres = BoxCentres(grid);
  for (size_t b = 0; b < centres.size() / 3; ++b) {
    // The scene manager owns the nodes it adds, so none is dropped here.
    irr::scene::IMeshSceneNode* node = scene->addCubeSceneNode(
        kBoxSide, nullptr, -1, irr::core::vector3df(centres[3 * b], centres[3 * b + 1], centres[3 * b + 2]));
    irr::video::SMaterial& m = node->getMaterial(0);
    // Each axis holds an odd number of boxes, so index parity flips between neighbours in every
    // direction: at grid 5, steps of 1, 11 and 121.
    const float* colour = b % 2 == 0 ? kBlue : kWhite;
    m.Lighting = true;
    // Otherwise the cube's vertex colours would replace the diffuse colour set below.
    m.ColorMaterial = irr::video::ECM_NONE;
    m.DiffuseColor = IrrColour(colour).toSColor();
    m.AmbientColor = IrrColour(colour).toSColor();
    m.SpecularColor = b % 2 == 0 ? irr::video::SColor(255, 0, 0, 0) : irr::video::SColor(255, 255, 255, 255);
    m.Shininess = kShininess;
  }
  scene->setAmbientLight(irr::video::SColorf(0, 0, 0, 1));
  for (const Light& l : kLights) {
    irr::scene::ILightSceneNode* light = scene->addLightSceneNode(
        nullptr, irr::core::vector3df(l.position[0], l.position[1], l.position[2]), IrrColour(l.diffuse), 1.0e6f);
    irr::video::SLight& data = light->getLightData();
    data.AmbientColor = IrrColour(l.ambient);
    data.SpecularColor = IrrColour(l.specular);
    // Constant term only: the factor is 1 / (1 + 0 + 0) = 1, so brightness does not fall with
    // distance.
    data.Attenuation = irr::core::vector3df(1, 0, 0);
  }
  irr::scene::ICameraSceneNode* camera = scene->addCameraSceneNode(
      nullptr, irr::core::vector3df(view.eye[0], view.eye[1], view.eye[2]),
      irr::core::vector3df(view.target[0], view.target[1], view.target[2]));
  camera->setUpVector(irr::core::vector3df(view.up[0], view.up[1], view.up[2]));
  // Irrlicht takes the vertical angle in radians: 45 degrees becomes about 0.785.
  camera->setFOV(view.fovDegrees * irr::core::DEGTORAD);
  camera->setNearValue(view.nearDistance);
  camera->setFarValue(view.farDistance);
  camera->setAspectRatio(static_cast<float>(kWidth) / kHeight);
  return true;
}

// Needs an earlier successful OpenIrrlicht, since the device is used unchecked.
void IrrlichtFrame(void (*beforeSwap)(void*), void* arg) {
  irr::video::IVideoDriver* driver = g_irr.device->getVideoDriver();
  g_irr.device->run();
  driver->beginScene(true, true, irr::video::SColor(0, 0, 0, 0));
  g_irr.device->getSceneManager()->drawAll();
  glFinish();
  // The callback must read pixels here, because the back buffer's content is undefined once
  // endScene swaps.
  if (beforeSwap != nullptr) beforeSwap(arg);
  driver->endScene();
}

}  // namespace orvex::bench::peers
