/*
 * Writes a PDF's numbered objects one after another and remembers where each began.
 * PdfWriter::Begin notes the sink's offset under the object's number, Object and DeflatedStream go
 * through it, and End turns the notes into the cross-reference table, so End comes last, once
 * every object has been begun. Stream data goes from the caller's content function through
 * DeflateBuffer, which compresses it into the writer's own sink as it arrives.
 */
#include "core/figures/pdf_document.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <new>
#include <streambuf>
#include <string_view>

namespace rollograph {

namespace {

// Deflates everything written to it (zlib's format, PDF's FlateDecode) into `out`.
class DeflateBuffer final : public std::streambuf {
public:
    explicit DeflateBuffer(PictureSink& out) : out_(out)
    {
        // If this throws, the destructor does not run, so deflateEnd is called only for a stream
        // that was set up.
        if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
    }
    ~DeflateBuffer() override { deflateEnd(&z_); }
    // The zlib state is owned by this one object and freed in its destructor; a copy would free it
    // twice.
    DeflateBuffer(const DeflateBuffer&) = delete;
    DeflateBuffer& operator=(const DeflateBuffer&) = delete;

    // Ends the compressed stream; nothing may be written after.
    void Finish() { Deflate(nullptr, 0, Z_FINISH); }

protected:
    std::streamsize xsputn(const char* text, std::streamsize n) override
    {
        Deflate(text, static_cast<std::size_t>(n), Z_NO_FLUSH);
        return n;
    }
    int_type overflow(int_type c) override
    {
        // The buffer has no put area, so single characters arrive here one by one. End-of-file
        // carries no character and only has to be answered with a value that means success.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        Deflate(&byte, 1, Z_NO_FLUSH);
        return c;
    }

private:
    void Deflate(const char* text, std::size_t n, int flush)
    {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text));
        z_.avail_in = static_cast<uInt>(n);
        int status = Z_OK;
        // A completely filled chunk may mean that zlib holds more output, so the loop goes round
        // again. When finishing, it also goes on until zlib reports the end of the stream.
        do {
            z_.next_out = chunk_.data();
            z_.avail_out = static_cast<uInt>(chunk_.size());
            status = deflate(&z_, flush);
            out_ << std::string_view(reinterpret_cast<const char*>(chunk_.data()), chunk_.size() - z_.avail_out);
            out_.Spill();
        } while (z_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    PictureSink& out_;
    z_stream z_ { };
    std::array<Bytef, 1 << 16> chunk_;
};

} // namespace

std::string PdfRef(int object) { return std::to_string(object) + " 0 R"; }

PdfWriter::PdfWriter(std::ostream& out, int objectCount) : sink_(out), offsets_(static_cast<std::size_t>(objectCount), 0) { }

void PdfWriter::Begin(int object)
{
    // at() throws for a number beyond the count given to the constructor. Slot 0 is never an
    // object of the document, so the count is one more than the highest number.
    offsets_.at(static_cast<std::size_t>(object)) = sink_.Offset();
    sink_ << std::to_string(object) << " 0 obj\n";
}

void PdfWriter::Object(int object, const std::string& body)
{
    Begin(object);
    sink_ << body << "\nendobj\n";
}

void PdfWriter::DeflatedStream(int object, int lengthObject, const std::string& dictionary,
                               const std::function<void(PictureSink&)>& content)
{
    // The content's length is known only once it is written: an object of its own, after it.
    Begin(object);
    sink_ << "<< " << dictionary << (dictionary.empty() ? "" : " ") << "/Length " << PdfRef(lengthObject)
          << " /Filter /FlateDecode >>\nstream\n";
    const uint64_t start = sink_.Offset();
    {
        DeflateBuffer deflated(sink_);
        std::ostream text(&deflated);
        PictureSink sink(text);
        content(sink);
        // The text still held by the inner sink has to reach the compressor before Finish closes
        // the stream, and Finish has to run before the length is taken.
        sink.Flush();
        deflated.Finish();
    }
    // Measured before the newline in front of "endstream", which is not part of the data.
    const uint64_t length = sink_.Offset() - start;
    sink_ << "\nendstream\nendobj\n";
    Object(lengthObject, std::to_string(length));
}

void PdfWriter::End(int info)
{
    const uint64_t xref = sink_.Offset();
    const std::string count = std::to_string(offsets_.size());
    sink_ << "xref\n0 " << count << "\n0000000000 65535 f \n";
    char entry[32];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        // PDF wants every entry to be exactly 20 bytes, hence the padding and the space before the
        // newline: offset 1234 gives "0000001234 00000 n ".
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
        sink_ << entry;
    }
    sink_ << "trailer\n<< /Size " << count << " /Root " << PdfRef(1) << " /Info " << PdfRef(info)
          << " >>\nstartxref\n" << std::to_string(xref) << "\n%%EOF\n";
    sink_.Flush();
}

} // namespace rollograph
