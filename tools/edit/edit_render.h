// The editor's picture: the frame the real plug-in draws in the simulated host with the
// edited settings, as the preview draws it, with the pieces the page marks and drags.
// Rendering loads a fresh copy of the plug-in each time, and a copy that has patched the
// host stays loaded until its process ends, so the editor renders in a child process of
// its own (RenderChild), which it replaces after kRendersPerChild renders.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/preview/preview_raster.h"

// One piece of the frame, in fractions of the screen, with the keys that place it.
struct FramePiece {
    std::string name;               // "weapon box", as the preview names it
    std::vector<std::string> keys;  // "Weapon.BoxWidth", ...: placing and colouring it
    float x = 0, y = 0, w = 0, h = 0;
};

struct RenderedFrame {
    bool ok = false;
    std::string error;
    std::string png;  // the picture, a PNG file's bytes
    std::vector<FramePiece> pieces;
};

// What the page may choose to see the frame in: the built-in scenarios and a few screens.
struct FrameView {
    std::string scenario = "armed";
    int width = 1280, height = 720;
};

// Plays `view`'s scenario with `iniText` as the settings file of the plug-in at `plugin`
// and paints the last frame, here in this process.
RenderedFrame RenderFrameHere(const std::string& plugin, const PreviewFont& font, const std::string& iniText,
                              const FrameView& view);

// The keys named in a piece's callout text ("[Weapon] BoxWidth BoxHeight, [Bars] X") as
// the page names them ("Weapon.BoxWidth", ...).
std::vector<std::string> CalloutKeyNames(const std::string& callout);

// The frame and its answer as they pass between the editor and its render child.
std::string FrameMessage(const RenderedFrame& frame);
bool ReadFrameMessage(const std::string& message, RenderedFrame& frame);

constexpr int kRendersPerChild = 100;

// The editor's render child: this program run with --render-child, which reads requests
// from its standard input and answers each on its standard output.
class RenderChild {
public:
    explicit RenderChild(std::string program) : program_(std::move(program)) {}
    ~RenderChild() { Stop(); }
    RenderedFrame Render(const std::string& iniText, const FrameView& view);
    void Stop();

private:
    bool Start(std::string& error);
    std::string program_;
    HANDLE process_ = nullptr, toChild_ = nullptr, fromChild_ = nullptr;
    int renders_ = 0;
};

// The child's side: answers requests until its standard input ends or kRendersPerChild
// renders are done. Returns the exit status.
int ServeRenders(const std::string& plugin, const PreviewFont& font);
