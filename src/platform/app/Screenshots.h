#pragma once
// Frames saved as PNG files: the frame being drawn, saved when it is finished (F12, or asked for),
// or the last finished frame, read back at once (--screenshot at exit).
#include <string>

namespace tv {

class Renderer;
struct Image;

class Screenshots {
public:
    // F12's pictures go into `folder` ("." when empty).
    explicit Screenshots(std::string folder) : folder_(std::move(folder)) {}

    // Saves the frame being drawn once it is finished.
    void request(std::string path) { pending_ = std::move(path); }
    // The same, into a new time-stamped file of the folder.
    void requestNext() { request(nextPath()); }
    // At the end of a frame: saves what was asked for from `renderer` (null: there is no window).
    void frameFinished(Renderer* renderer);

    // The last finished frame of `renderer` (null: there is no window) into `path`, now.
    static bool saveLast(Renderer* renderer, const std::string& path);
    // Opaque RGB, creating the file's folder when needed.
    static bool writePng(const Image& image, const std::string& path);

private:
    std::string nextPath();

    std::string folder_;
    std::string pending_;
    int counter_ = 0;
};

}  // namespace tv
