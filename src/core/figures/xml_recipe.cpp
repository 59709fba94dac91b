/*
 * Runs expat over a document while keeping a stack of what each open element is. OnStart
 * classifies an element by its ancestors and pushes it, End pops it, and OnText gathers characters
 * while a recipe is on top. The first fault stays in the reader and stops the parser; Found then
 * turns the reader's state into the text or a reason. An SVG file is read as one document, whereas
 * a PDF is searched for XMP packets that pass through one reader in turn, so its recipe count
 * spans them.
 */
#include "core/figures/xml_recipe.h"

#include "core/recipe/recipe.h"

#include <expat.h>

#include <climits>
#include <string>
#include <vector>

namespace rollograph {

namespace {

// Between a namespace and a local name in the names expat reports. No XML name holds it, so a
// name splits at its last one.
constexpr char kSeparator = '|';
// Expat reports a name as namespace, separator, local name, so these are compared whole: <svg> and
// <s:svg> bound to the same namespace both arrive as this one string.
constexpr std::string_view kSvgRoot = "http://www.w3.org/2000/svg|svg";
constexpr std::string_view kSvgMetadata = "http://www.w3.org/2000/svg|metadata";
constexpr std::string_view kXmpMeta = "adobe:ns:meta/|xmpmeta";
constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#|RDF";
constexpr std::string_view kRdfDescription = "http://www.w3.org/1999/02/22-rdf-syntax-ns#|Description";
// Far deeper than any figure the program writes; a deeper document is refused before the
// parser's own stack of open elements grows with it.
constexpr std::size_t kMaxDepth = 256;

// Selects the path that leads to a recipe, and whether the root element must be a known one.
enum class Container { Svg, Xmp };

// What an open element is, as far as finding the recipe's place needs.
enum class Kind { Other, SvgRoot, SvgMetadata, XmpMeta, Rdf, RdfDescription, Recipe };

// The count, text and fault outlive each Read, while the parser and the stack belong to one
// document.
class RecipeReader {
public:
    RecipeReader(Container container, std::string_view kind) : container_(container), kind_(kind)
    {
        recipeName_ = std::string(kRecipeNamespace) + kSeparator + std::string(kRecipeElement);
    }

    // Reads one document; recipes found add up over the documents read with this reader.
    // False once a fault is found; Why() says which.
    bool Read(std::string_view document)
    {
        XML_Parser parser = XML_ParserCreateNS(nullptr, kSeparator);
        if (!parser) return Fault("there was not enough memory to read it");
        parser_ = parser;
        stack_.clear();
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &RecipeReader::Start, &RecipeReader::End);
        XML_SetCharacterDataHandler(parser, &RecipeReader::Text);
        XML_SetProcessingInstructionHandler(parser, &RecipeReader::Instruction);
        XML_SetStartDoctypeDeclHandler(parser, &RecipeReader::Doctype);
        XML_SetEntityDeclHandler(parser, &RecipeReader::Entity);
        XML_SetSkippedEntityHandler(parser, &RecipeReader::Skipped);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        // The whole document goes in as one final chunk (XML_TRUE), so an element still open at
        // its end is an error, not a wait for more input.
        const bool parsed = document.size() <= INT_MAX &&
                            XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) ==
                                XML_STATUS_OK;
        // A stop made by Fault fails the parse too; the reason it left is more precise than
        // expat's and must not be replaced.
        if (!parsed && why_.empty()) {
            why_ = "the " + std::string(kind_) + " is not well-formed XML (line " +
                   std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                   XML_ErrorString(XML_GetErrorCode(parser)) + ")";
        }
        XML_ParserFree(parser);
        parser_ = nullptr;
        return why_.empty();
    }

    int Recipes() const { return recipes_; }
    std::string& Text() { return text_; }
    const std::string& Why() const { return why_; }

private:
    // Keeps the first reason, since handlers may still run after the stop. XML_FALSE makes the
    // stop final, not a pause. The false returned lets Read fail in one statement.
    bool Fault(std::string why)
    {
        if (why_.empty()) why_ = std::move(why);
        if (parser_) XML_StopParser(parser_, XML_FALSE);
        return false;
    }

    // OnStart asks before it pushes, so the top is the new element's parent; for text and
    // instructions it is the element that holds them.
    Kind Parent() const { return stack_.empty() ? Kind::Other : stack_.back(); }
    Kind GrandParent() const { return stack_.size() < 2 ? Kind::Other : stack_[stack_.size() - 2]; }
    bool AtRoot() const { return stack_.empty(); }

    // Whether a recipe element opened now stands at its place.
    bool RecipePlace() const
    {
        // Classify gives these kinds only to elements at their own place, so two levels settle the
        // whole path.
        if (container_ == Container::Svg)
            return Parent() == Kind::SvgMetadata && GrandParent() == Kind::SvgRoot && stack_.size() == 2;
        return Parent() == Kind::RdfDescription && GrandParent() == Kind::Rdf;
    }

    // A known name in the wrong place becomes Other: in svg > g > metadata the metadata is Other,
    // and a recipe inside it is refused. The recipe's name is matched anywhere, so that OnStart
    // can report a misplaced one instead of passing over it.
    Kind Classify(std::string_view name) const
    {
        if (name == recipeName_) return Kind::Recipe;
        if (container_ == Container::Svg) {
            if (name == kSvgRoot && AtRoot()) return Kind::SvgRoot;
            if (name == kSvgMetadata && Parent() == Kind::SvgRoot) return Kind::SvgMetadata;
            return Kind::Other;
        }
        if (name == kXmpMeta && AtRoot()) return Kind::XmpMeta;
        // The xmpmeta wrapper is optional, so RDF may also be the root.
        if (name == kRdf && (AtRoot() || Parent() == Kind::XmpMeta)) return Kind::Rdf;
        if (name == kRdfDescription && Parent() == Kind::Rdf) return Kind::RdfDescription;
        return Kind::Other;
    }

    void OnStart(std::string_view name)
    {
        if (Parent() == Kind::Recipe) {
            Fault("the recipe in the " + std::string(kind_) + " holds markup, not only text");
            return;
        }
        // Tested before the push: with 256 elements open, the 257th is refused.
        if (stack_.size() == kMaxDepth) {
            Fault("the " + std::string(kind_) + " nests its elements more than " + std::to_string(kMaxDepth) +
                  " deep");
            return;
        }
        const Kind kind = Classify(name);
        if (container_ == Container::Svg && AtRoot() && kind != Kind::SvgRoot) {
            Fault("the file is XML, but not an SVG picture");
            return;
        }
        if (kind == Kind::Recipe) {
            if (!RecipePlace()) {
                Fault(container_ == Container::Svg
                          ? "the SVG file holds a Rollograph recipe outside the picture's metadata"
                          : "the PDF file holds a Rollograph recipe outside the XMP description");
                return;
            }
            // Counted at the start tag, so an empty recipe element counts as found and yields an
            // empty text.
            if (++recipes_ > 1) {
                Fault("the " + std::string(kind_) + " holds more than one Rollograph recipe");
                return;
            }
        }
        stack_.push_back(kind);
    }

    // Expat may deliver one run of text in several pieces, so they are appended and the limit
    // applies to their sum. A text of exactly kMaxRecipeTextBytes still passes.
    void OnText(std::string_view text)
    {
        if (Parent() != Kind::Recipe) return;
        if (text_.size() + text.size() > kMaxRecipeTextBytes) {
            Fault(std::string(kRecipeTooLong));
            return;
        }
        text_ += text;
    }

    static void Start(void* self, const XML_Char* name, const XML_Char**)
    {
        static_cast<RecipeReader*>(self)->OnStart(name);
    }
    static void End(void* self, const XML_Char*)
    {
        // After a fault the parser may still report the end of an empty element it refused.
        auto* reader = static_cast<RecipeReader*>(self);
        // A refused element was never pushed; popping for it would remove its parent, or pop an
        // empty stack at the root.
        if (reader->why_.empty()) reader->stack_.pop_back();
    }
    static void Text(void* self, const XML_Char* text, int length)
    {
        static_cast<RecipeReader*>(self)->OnText(std::string_view(text, static_cast<std::size_t>(length)));
    }
    // Instructions elsewhere are ignored, as an XMP packet's own header and trailer must be.
    static void Instruction(void* self, const XML_Char*, const XML_Char*)
    {
        auto* reader = static_cast<RecipeReader*>(self);
        if (reader->Parent() == Kind::Recipe)
            reader->Fault("the recipe in the " + std::string(reader->kind_) + " holds markup, not only text");
    }
    // A DOCTYPE that only names an external subset passes, and that subset is not loaded.
    static void Doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int internalSubset)
    {
        auto* reader = static_cast<RecipeReader*>(self);
        if (internalSubset)
            reader->Fault("the " + std::string(reader->kind_) + " declares entities or other markup of its own");
    }
    static void Entity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*)
    {
        auto* reader = static_cast<RecipeReader*>(self);
        reader->Fault("the " + std::string(reader->kind_) + " declares entities or other markup of its own");
    }
    // With an external subset left unread, expat reports an unknown entity here rather than as an
    // error. Ignoring it would silently drop part of the text.
    static void Skipped(void* self, const XML_Char*, int)
    {
        auto* reader = static_cast<RecipeReader*>(self);
        reader->Fault("the " + std::string(reader->kind_) + " refers to an entity that is not defined");
    }

    const Container container_;
    // A view, so the text passed in must outlive the reader; both callers pass literals.
    const std::string_view kind_;  // "SVG file", "PDF file's metadata"
    std::string recipeName_;
    // Set only while Read runs, which is how Fault knows whether there is a parser to stop.
    XML_Parser parser_ = nullptr;
    std::vector<Kind> stack_;
    int recipes_ = 0;
    std::string text_;
    std::string why_;
};

// Faults come first, because text may already have been gathered when one is found, as when a
// second recipe follows. The text is moved out, so call this once per reader.
std::optional<std::string> Found(RecipeReader& reader, std::string_view none, std::string& why)
{
    if (!reader.Why().empty()) {
        why = reader.Why();
        return std::nullopt;
    }
    if (reader.Recipes() == 0) {
        why = none;
        return std::nullopt;
    }
    return std::move(reader.Text());
}

} // namespace

std::optional<std::string> FindSvgRecipe(std::string_view document, std::string& why)
{
    RecipeReader reader(Container::Svg, "SVG file");
    reader.Read(document);
    return Found(reader, "the SVG file holds no Rollograph recipe", why);
}

// Packets are found by their raw bytes, without parsing the PDF's structure, so one inside a
// compressed stream is not seen.
std::optional<std::string> FindPdfRecipe(std::string_view bytes, std::string& why)
{
    // An XMP packet runs from its header's processing instruction to the end of its trailer's.
    constexpr std::string_view kBegin = "<?xpacket begin=", kEnd = "<?xpacket end=", kClose = "?>";
    RecipeReader reader(Container::Xmp, "PDF file's metadata");
    for (std::size_t at = bytes.find(kBegin); at != std::string_view::npos; at = bytes.find(kBegin, at)) {
        // A header without a complete trailer fails the whole file, even if an earlier packet held
        // a recipe.
        const std::size_t trailer = bytes.find(kEnd, at + kBegin.size());
        const std::size_t close = trailer == std::string_view::npos ? trailer : bytes.find(kClose, trailer);
        if (close == std::string_view::npos) {
            why = "the PDF file's metadata is cut short";
            return std::nullopt;
        }
        // Includes the closing mark: with "?>" found at 517, the packet ends before 519 and both
        // its instructions are complete for the parser.
        const std::size_t end = close + kClose.size();
        // The fault stays in the reader, where Found picks it up.
        if (!reader.Read(bytes.substr(at, end - at))) break;
        at = end;
    }
    return Found(reader, "the PDF file holds no Rollograph recipe", why);
}

} // namespace rollograph
