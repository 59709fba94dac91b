// Encoding with libavcodec, converting with libswscale and muxing with libavformat into a
// seekable file, through I/O callbacks of our own.

#include "core/animation/video_writer.h"

#include "core/animation/worker_queue.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace rollograph {

namespace {

constexpr int kIoBufferSize = 1 << 16;
// Frames converted and waiting for the encoder: the replay runs this far ahead of it.
constexpr std::size_t kQueued = 2;

struct Profile {
    const char* encoder;
    const char* muxer;
    const char* what;  // for messages
};

const Profile& ProfileOf(VideoFormat format)
{
    static constexpr Profile kWebM { "libvpx-vp9", "webm", "VP9" };
    static constexpr Profile kMp4 { "libx264", "mp4", "H.264" };
    return format == VideoFormat::WebM ? kWebM : kMp4;
}

// The last error the libraries logged on this thread: their return codes say little more than
// "invalid argument", the log says which.
thread_local std::string lastLogged;

void KeepErrors(void* context, int level, const char* format, va_list args)
{
    (void)context;
    if (level > AV_LOG_ERROR) return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    lastLogged = line;
    while (!lastLogged.empty() && (lastLogged.back() == '\n' || lastLogged.back() == '.')) lastLogged.pop_back();
}

[[noreturn]] void Fail(const Profile& profile, const char* doing, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    std::string what = std::string("the ") + profile.what + " video could not be written: " + doing + " failed (";
    what += text;
    if (!lastLogged.empty()) what += ": " + lastLogged;
    throw AnimationError(what + ")");
}

// A reader of the file written so far, for a muxer that reads its own output back.
struct Reader {
    SeekableFile* file;
    uint64_t position = 0;
};

int64_t Seek(uint64_t& position, uint64_t size, int64_t offset, int whence)
{
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return static_cast<int64_t>(size);
    case SEEK_SET: break;
    case SEEK_CUR: offset += static_cast<int64_t>(position); break;
    case SEEK_END: offset += static_cast<int64_t>(size); break;
    default: return AVERROR(EINVAL);
    }
    if (offset < 0) return AVERROR(EINVAL);
    position = static_cast<uint64_t>(offset);
    return offset;
}

} // namespace

struct VideoWriter::Codec {
    explicit Codec(SeekableFile& out) : file(out) { }

    SeekableFile& file;
    uint64_t position = 0;  // of the muxer's writes
    // The file refused a write. The callbacks run inside libavformat's C code, which no
    // exception may cross: they only note it, and the encoding thread stops at its next frame.
    std::atomic<bool> refused { false };
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    // Converted pictures, used in turn: one being filled, kQueued waiting, one being encoded.
    std::vector<AVFrame*> frames;
    std::size_t nextFrame = 0;
    AVPacket* packet = nullptr;
    std::map<int64_t, int64_t> durations;  // ticks of the frames sent, by start, until their packet comes
    int width = 0, height = 0;            // of the pictures
    // The encoder and the muxer work on a thread of their own, one frame behind the replay.
    std::unique_ptr<WorkerQueue> encoding;

    ~Codec()
    {
        encoding.reset();
        av_packet_free(&packet);
        for (AVFrame*& frame : frames) av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) {
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            }
            avformat_free_context(format);
        }
    }

    // Runs `step` of the encoding or the muxing; a write the file refused meanwhile is said as
    // such, whatever the libraries made of it.
    template <typename Step>
    void Checked(const Profile& profile, Step&& step);
    // Sends `frame` (null: the end) and writes every packet the encoder has ready.
    void Encode(const Profile& profile, AVFrame* frame);

    static int WritePacket(void* opaque, uint8_t* bytes, int size)
    {
        Codec& c = *static_cast<Codec*>(opaque);
        if (c.refused || !c.file.WriteAt(c.position, bytes, static_cast<std::size_t>(size))) {
            c.refused = true;
            return AVERROR(EIO);
        }
        c.position += static_cast<uint64_t>(size);
        return size;
    }
    static int64_t SeekWriter(void* opaque, int64_t offset, int whence)
    {
        Codec& c = *static_cast<Codec*>(opaque);
        return Seek(c.position, c.file.Size(), offset, whence);
    }
    static int ReadPacket(void* opaque, uint8_t* bytes, int size)
    {
        Reader& r = *static_cast<Reader*>(opaque);
        const std::size_t n = r.file->ReadAt(r.position, bytes, static_cast<std::size_t>(size));
        r.position += n;
        return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
    static int64_t SeekReader(void* opaque, int64_t offset, int whence)
    {
        Reader& r = *static_cast<Reader*>(opaque);
        return Seek(r.position, r.file->Size(), offset, whence);
    }
    // The muxer asks to read its output back (MP4's +faststart moves the index to the front).
    static int Open(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**)
    {
        if ((flags & AVIO_FLAG_READ_WRITE) != AVIO_FLAG_READ) return AVERROR(EPERM);
        Codec& c = *static_cast<Codec*>(s->opaque);
        avio_flush(c.format->pb);
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        auto* reader = new Reader { &c.file };
        *pb = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, reader, ReadPacket, nullptr, SeekReader) : nullptr;
        if (!*pb) {
            av_free(buffer);
            delete reader;
            return AVERROR(ENOMEM);
        }
        return 0;
    }
    static int Close(AVFormatContext*, AVIOContext* pb)
    {
        delete static_cast<Reader*>(pb->opaque);
        av_freep(&pb->buffer);
        avio_context_free(&pb);
        return 0;
    }
};

VideoWriter::VideoWriter(SeekableFile& out, VideoFormat format, int scale, int64_t ticksPerSecond,
                         std::string_view comment)
    : out_(out), format_(format), scale_(scale), ticksPerSecond_(ticksPerSecond), comment_(comment)
{
    static std::once_flag logging;
    std::call_once(logging, [] { av_log_set_callback(KeepErrors); });
    const Profile& profile = ProfileOf(format_);
    if (!avcodec_find_encoder_by_name(profile.encoder))
        throw AnimationError(std::string("the ") + profile.what + " encoder (" + profile.encoder +
                             ") is not available");
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::Start(const Bitmap& picture)
{
    const Profile& profile = ProfileOf(format_);
    lastLogged.clear();
    codec_ = std::make_unique<Codec>(out_);
    Codec& c = *codec_;
    c.width = picture.Width();
    c.height = picture.Height();
    const int width = c.width * scale_, height = c.height * scale_;
    // yuv420p halves the colour planes: both sides must be even.
    if (width < 2 || height < 2 || width % 2 || height % 2)
        throw AnimationError(std::string("the ") + profile.what + " video could not be written: its size must be even");

    int status = avformat_alloc_output_context2(&c.format, nullptr, profile.muxer, nullptr);
    if (status < 0) Fail(profile, "setting up the container", status);
    const AVCodec* codec = avcodec_find_encoder_by_name(profile.encoder);
    c.encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c.encoder) Fail(profile, "setting up the encoder", AVERROR_ENCODER_NOT_FOUND);

    AVCodecContext& e = *c.encoder;
    e.width = width;
    e.height = height;
    e.pix_fmt = AV_PIX_FMT_YUV420P;
    e.time_base = { 1, static_cast<int>(ticksPerSecond_) };
    e.framerate = { static_cast<int>(ticksPerSecond_), 1 };
    e.gop_size = 250;
    e.colorspace = AVCOL_SPC_BT709;
    e.color_primaries = AVCOL_PRI_BT709;
    e.color_trc = AVCOL_TRC_BT709;
    e.color_range = AVCOL_RANGE_MPEG;
    e.thread_count = 0;
    if (c.format->oformat->flags & AVFMT_GLOBALHEADER) e.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (format_ == VideoFormat::Mp4) {
        // "veryfast" takes half the time of "medium" for a file a third larger, and keeps a
        // 30-second video of a long figure within seconds on two cores.
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "20", 0);
        av_dict_set(&options, "profile", "high", 0);
        // MP4 times its samples by decoding order: with B-frames each sample takes the length
        // of another frame, and when frames differ in length (a pace change, a cap) the sum
        // falls short of the schedule. Without them each sample lasts its own frame's ticks.
        e.max_b_frames = 0;
    } else {
        // Constant quality needs the bit rate 0. The "good" deadline takes ten times as long
        // for a file a quarter smaller: the real-time one at its fastest, with row threads,
        // keeps a long figure's encoding within seconds.
        e.bit_rate = 0;
        av_dict_set(&options, "crf", "30", 0);
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
    }
    status = avcodec_open2(c.encoder, codec, &options);
    av_dict_free(&options);
    if (status < 0) Fail(profile, "opening the encoder", status);

    c.stream = avformat_new_stream(c.format, nullptr);
    if (!c.stream) Fail(profile, "adding the stream", AVERROR(ENOMEM));
    status = avcodec_parameters_from_context(c.stream->codecpar, c.encoder);
    if (status < 0) Fail(profile, "adding the stream", status);
    c.stream->time_base = e.time_base;
    if (!comment_.empty()) av_dict_set(&c.format->metadata, "comment", comment_.c_str(), 0);

    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    c.format->pb =
        buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, &c, nullptr, Codec::WritePacket, Codec::SeekWriter)
               : nullptr;
    if (!c.format->pb) {
        av_free(buffer);
        Fail(profile, "setting up the output", AVERROR(ENOMEM));
    }
    c.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    c.format->opaque = &c;
    c.format->io_open = Codec::Open;
    c.format->io_close2 = Codec::Close;
    if (format_ == VideoFormat::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    status = avformat_write_header(c.format, &options);
    av_dict_free(&options);
    if (status < 0) Fail(profile, "writing the container's header", status);

    // Each pixel stays a square when enlarged (nearest neighbour). Accurate rounding keeps the
    // conversion on the path that honours the BT.709 coefficients; the colour planes are worked
    // out from every pixel, not every other one.
    const int flags = SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP;
    c.scaler = sws_getContext(c.width, c.height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_YUV420P, flags, nullptr,
                              nullptr, nullptr);
    if (!c.scaler) Fail(profile, "setting up the colour conversion", AVERROR(EINVAL));
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(c.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    c.packet = av_packet_alloc();
    if (!c.packet) Fail(profile, "setting up the frames", AVERROR(ENOMEM));
    for (std::size_t i = 0; i < kQueued + 2; ++i) {
        AVFrame* frame = av_frame_alloc();
        if (!frame) Fail(profile, "setting up the frames", AVERROR(ENOMEM));
        c.frames.push_back(frame);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        frame->color_range = AVCOL_RANGE_MPEG;
        frame->colorspace = AVCOL_SPC_BT709;
        frame->color_primaries = AVCOL_PRI_BT709;
        frame->color_trc = AVCOL_TRC_BT709;
        status = av_frame_get_buffer(frame, 0);
        if (status < 0) Fail(profile, "setting up the frames", status);
    }
    c.encoding = std::make_unique<WorkerQueue>(kQueued);
}

namespace {

// Sends `frame` (null: the end) and writes every packet the encoder has ready.
void Encode(const Profile& profile, AVFormatContext* format, AVCodecContext* encoder, AVStream* stream,
            AVPacket* packet, AVFrame* frame, std::map<int64_t, int64_t>& durations)
{
    lastLogged.clear();
    if (frame) durations[frame->pts] = frame->pkt_duration;
    int status = avcodec_send_frame(encoder, frame);
    if (status < 0) Fail(profile, "encoding a frame", status);
    for (;;) {
        status = avcodec_receive_packet(encoder, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
        if (status < 0) Fail(profile, "encoding a frame", status);
        // A packet lasts as long as the frame it came from, whatever order they come out in.
        if (const auto d = durations.find(packet->pts); d != durations.end()) {
            packet->duration = d->second;
            durations.erase(d);
        }
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        status = av_interleaved_write_frame(format, packet);
        if (status < 0) Fail(profile, "writing a frame", status);
    }
}

} // namespace

void VideoWriter::Codec::Encode(const Profile& profile, AVFrame* frame)
{
    Checked(profile, [&] { rollograph::Encode(profile, format, encoder, stream, packet, frame, durations); });
}

template <typename Step>
void VideoWriter::Codec::Checked(const Profile& profile, Step&& step)
{
    const auto refusal = [&] {
        return AnimationError(std::string("the ") + profile.what + " video could not be written: the file cannot be "
                              "written");
    };
    try {
        step();
    } catch (const AnimationError&) {
        if (refused) throw refusal();
        throw;
    }
    if (refused) throw refusal();
}

void VideoWriter::Frame(const AnimationFrame& frame)
{
    const Profile& profile = ProfileOf(format_);
    if (!codec_) Start(frame.picture);
    Codec& c = *codec_;
    if (frame.picture.Width() != c.width || frame.picture.Height() != c.height)
        throw AnimationError(std::string("the ") + profile.what +
                             " video could not be written: the frames differ in size");
    lastLogged.clear();

    // The encoder is done with this one: it is taken up again only after the ones queued
    // behind it, and no more wait than kQueued.
    AVFrame* converted = c.frames[c.nextFrame++ % c.frames.size()];
    const int status = av_frame_make_writable(converted);
    if (status < 0) Fail(profile, "encoding a frame", status);
    const uint8_t* source[1] = { frame.picture.Bits() };
    const int stride[1] = { frame.picture.Stride() };
    sws_scale(c.scaler, source, stride, 0, c.height, converted->data, converted->linesize);
    // The muxer gives the last sample the duration of the last packet it is given: a key
    // frame makes the finished picture come last, after any frame reordered before it.
    converted->pict_type = frame.last ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    converted->pts = frame.start;
    converted->pkt_duration = frame.ticks;
    c.encoding->Submit([&c, &profile, converted] { c.Encode(profile, converted); });
}

void VideoWriter::Finish()
{
    const Profile& profile = ProfileOf(format_);
    if (!codec_)
        throw AnimationError(std::string("the ") + profile.what + " video could not be written: it has no frame");
    Codec& c = *codec_;
    c.encoding->Submit([&c, &profile] { c.Encode(profile, nullptr); });
    c.encoding->Finish();
    c.Checked(profile, [&] {
        lastLogged.clear();
        const int status = av_write_trailer(c.format);
        if (status < 0) Fail(profile, "ending the container", status);
        avio_flush(c.format->pb);
    });
}

} // namespace rollograph
