// AppDelegate: the application object. The engine calls it at four moments: before the view is
// made (the window's pixel format), once launching has finished (the launch sequence: view,
// frame interval, design resolution, resource folder, texture key, first scene), and when the
// application goes to the background and comes back (the frame loop and the music). The first
// scene is handed in, so that a host program can start at any scene.
#pragma once

#include <functional>
#include <string>

namespace gx {
class Scene;
}

class AppDelegate {
public:
    // Builds the first scene; returns it autoreleased, or null when it cannot be built.
    using SceneFactory = std::function<gx::Scene*()>;

    explicit AppDelegate(SceneFactory firstScene);
    virtual ~AppDelegate() = default;

    // Before the view is made: asks for 8 bits per channel and alpha, a 24-bit depth and an
    // 8-bit stencil buffer.
    virtual void initGLContextAttrs();
    // The launch sequence; false when the first scene could not be built.
    virtual bool applicationDidFinishLaunching();
    // Stops the director's frame loop, then pauses the music.
    virtual void applicationDidEnterBackground();
    // Restarts the director's frame loop, then resumes the music.
    virtual void applicationWillEnterForeground();

    // The resource folder for the screen: "cos_ipad" for the 4:3 class of Kit::getRatio(),
    // "cos" otherwise.
    static std::string resourceFolder();

private:
    SceneFactory _firstScene;
};
