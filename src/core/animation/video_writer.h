#pragma once
// An animation as a video with FFmpeg's libraries: WebM (VP9) or MP4 (H.264, yuv420p, its index
// in front so that it plays while it loads), the recipe in the container's "comment" tag.
//
// - Size: the pictures' (500 x 500), or `scale` times that with each pixel a square (nearest
//   neighbour), so that the 1-px trace stays one or two pixels wide and sharp.
// - Quality: constant quality, CRF 20 for H.264 and 30 on VP9's own scale (0 to 63): a decoded
//   frame is within about 1 of 255 of the picture on average and the 1-px trace stays dark and
//   sharp. Colours are converted with the BT.709 matrix to limited range and tagged so; the
//   colour planes have half the resolution (yuv420p), so a 2-px coloured line shows a fringe
//   that the doubled size does not have.
// - Timing: a variable frame rate. Each frame is one video frame whose presentation time is its
//   start in the schedule's ticks (the stream's time base), and lasts until the next; the last
//   one lasts its own ticks. Repeating frames at a fixed rate would encode the 1-second hold
//   and every slow frame many times over, for nothing: players show each frame for its time.
//   The H.264 stream has no B-frames: MP4 lasts each sample by decoding order, and reordered
//   frames of different lengths would shorten the whole.
// - Work: each frame is converted on the caller's thread and encoded and muxed on a thread of
//   the writer's own, so that the replay draws the next frames while the encoder works; at
//   most two converted frames wait for it.
// - Memory: the frames are encoded as they come and the muxer writes the file through a 64 KiB
//   buffer, going back in it where the containers fill in their index: what is held does not
//   grow with the animation's length.

#include "core/animation/animation_frames.h"
#include "core/animation/seekable_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rollograph {

enum class VideoFormat { WebM, Mp4 };

class VideoWriter final : public FrameSink {
public:
    // Writes into `out`, which must outlive this and be empty. `comment`: the "comment" tag's
    // value, none when empty. Throws AnimationError when the encoder cannot be found.
    VideoWriter(SeekableFile& out, VideoFormat format, int scale, int64_t ticksPerSecond, std::string_view comment);
    ~VideoWriter() override;
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Every picture has the first one's size. Throws AnimationError, also once the file has
    // refused a write (its own reason is the file's to give).
    void Frame(const AnimationFrame& frame) override;
    // Drains the encoder and ends the container. Throws AnimationError.
    void Finish();

private:
    struct Codec;
    void Start(const Bitmap& picture);

    SeekableFile& out_;
    VideoFormat format_;
    int scale_;
    int64_t ticksPerSecond_;
    std::string comment_;
    std::unique_ptr<Codec> codec_;
};

} // namespace rollograph
