#pragma once
// What the PDF writers share: numbered objects, each one's offset kept for the cross-reference
// table, and content streams compressed (FlateDecode) as they are written, their length an
// object of its own after them.

#include "core/figures/picture_text.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rollograph {

// "N 0 R".
std::string PdfRef(int object);

// Writes objects 1 to objectCount - 1, in any order, to `out`; object 1 is the catalog.
class PdfWriter {
public:
    PdfWriter(std::ostream& out, int objectCount);

    PictureSink& Sink() { return sink_; }
    // Starts object `object`; its body follows on the sink, then "\nendobj\n".
    void Begin(int object);
    void Object(int object, const std::string& body);
    // A stream object: `dictionary`'s entries (without the brackets) with /Length (object
    // `lengthObject`, written after it) and /Filter /FlateDecode, the data what `content` writes.
    void DeflatedStream(int object, int lengthObject, const std::string& dictionary,
                        const std::function<void(PictureSink&)>& content);
    // The cross-reference table and the trailer, with `info` the document's information.
    void End(int info);

private:
    PictureSink sink_;
    std::vector<uint64_t> offsets_;
};

} // namespace rollograph
