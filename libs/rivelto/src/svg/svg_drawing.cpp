// The SVG reader on SVG++ and rapidxml_ns. Only this file includes them
// (with Boost): everything else sees the plain SvgDrawing.
#include "rivelto/svg_drawing.h"

// GCC's optimiser takes the boost::optional members of SVG++'s shape
// adapters, and the values they pass on, for possibly unset; they are set
// before use. The warning is off for this file alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The traversal below takes eight named parameters and passes one more
// inward; Boost.Parameter's default limit is eight.
#define BOOST_PARAMETER_MAX_ARITY 12

#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>

#include <boost/array.hpp>
#include <boost/mpl/fold.hpp>
#include <boost/mpl/has_key.hpp>
#include <boost/mpl/insert.hpp>
#include <boost/mpl/pair.hpp>
#include <boost/mpl/set.hpp>
#include <boost/mpl/vector.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "rv/file_utils.h"
#include "svg/svg_arc.h"
#include "svg/svg_xml_scan.h"

namespace {

namespace tag = svgpp::tag;
using svg_detail::ArcToCubics;
using svg_detail::LineAt;

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr std::string_view kRefused = "SVG image refused: ";

// A file that cannot be taken; what() is the message without the prefix.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The affine map x' = a x + c y + e, y' = b x + d y + f (SVG's matrix order).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This map after m: (this * m)(p) = this(m(p)).
    Affine operator*(const Affine& m) const
    {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
};

// What an element passes on to its children, and what it is.
struct Frame {
    Affine toDrawing;           // the element's user space to the drawing (points)
    double viewportWidth = 0;   // what a percentage of width refers to
    double viewportHeight = 0;  // ... of height
    bool hidden = false;        // inside a viewport of zero size
    bool shape = false;
    const char* name = nullptr;  // the element's name within the parsed text
};

// The reader's side of the traversal: it keeps the frames of the open
// elements and gathers the pieces of the shape element being read, in its
// own user space; the shape is mapped to the drawing when it closes, once
// every transform of the element is known whatever the attribute order.
class DrawingBuilder {
public:
    using length_factory_type = svgpp::factory::length::unitless<>;

    DrawingBuilder(SvgDrawing& drawing, std::string_view text, const char* buffer, const char* rootName,
                   double viewportWidth, double viewportHeight)
        : drawing_(drawing), text_(text), buffer_(buffer)
    {
        lengths_.set_absolute_units_coefficient(kSvgPointsPerInch, tag::length_units::in());
        lengths_.set_viewport_size(viewportWidth, viewportHeight);
        Frame root;
        root.viewportWidth = viewportWidth;
        root.viewportHeight = viewportHeight;
        root.name = rootName;
        frames_.push_back(root);
    }

    length_factory_type& length_factory() { return lengths_; }

    // ---- elements
    template <class ElementTag>
    void on_enter_element(ElementTag, const char* name)
    {
        Frame frame = frames_.back();
        frame.shape = boost::mpl::has_key<svgpp::traits::shape_elements, ElementTag>::value;
        frame.name = name;
        frames_.push_back(frame);
        if (frame.shape) StartShape();
    }

    void on_exit_element()
    {
        if (frames_.back().shape) FinishShape();
        frames_.pop_back();
        lengths_.set_viewport_size(frames_.back().viewportWidth, frames_.back().viewportHeight);
    }

    // ---- transforms (the transform attribute and the viewports)
    void transform_matrix(const boost::array<double, 6>& m)
    {
        for (double v : m) RequireFinite(v);
        Frame& frame = frames_.back();
        frame.toDrawing = frame.toDrawing * Affine{m[0], m[1], m[2], m[3], m[4], m[5]};
    }

    void set_viewport(double x, double y, double width, double height)
    {
        for (double v : {x, y, width, height}) RequireFinite(v);
        SetPercentBase(width, height);
    }

    void set_viewbox_size(double width, double height)
    {
        for (double v : {width, height}) RequireFinite(v);
        SetPercentBase(width, height);
    }

    void disable_rendering() { frames_.back().hidden = true; }

    // ---- path data, in absolute coordinates of the element's user space
    void path_move_to(double x, double y, tag::coordinate::absolute)
    {
        RequireFinite(x);
        RequireFinite(y);
        EndSubpath(false);
        currentX_ = startX_ = x;
        currentY_ = startY_ = y;
    }

    void path_line_to(double x, double y, tag::coordinate::absolute)
    {
        RequireFinite(x);
        RequireFinite(y);
        LinePiece(x, y);
    }

    void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                              tag::coordinate::absolute)
    {
        for (double v : {x1, y1, x2, y2, x, y}) RequireFinite(v);
        Piece(x1, y1, x2, y2, x, y);
    }

    void path_elliptical_arc_to(double rx, double ry, double rotation, bool largeArc, bool sweep, double x, double y,
                                tag::coordinate::absolute)
    {
        for (double v : {rx, ry, rotation, x, y}) RequireFinite(v);
        const svg_detail::ArcPieces arc =
            ArcToCubics(currentX_, currentY_, rx, ry, rotation, largeArc, sweep, x, y);
        for (int i = 0; i < arc.count; ++i) {
            const svg_detail::CubicPiece& p = arc.pieces[static_cast<std::size_t>(i)];
            Piece(p.x1, p.y1, p.x2, p.y2, p.x, p.y);
        }
    }

    // Always a piece back to the start, as a closed subpath's outline ends
    // with its start point once more; a subpath without pieces is dropped.
    void path_close_subpath()
    {
        if (!subpath_.empty()) LinePiece(startX_, startY_);
        EndSubpath(true);
        currentX_ = startX_;
        currentY_ = startY_;
    }

    void path_exit() { EndSubpath(false); }

    [[noreturn]] void RefuseNonFinite() const
    {
        throw Refusal("a number of the " + ElementName() + " element at line " + std::to_string(CurrentLine()) +
                      " is not finite");
    }

    // Line number of the element being read, for messages. The elements
    // are read in the order of the text: the lines are counted on from the
    // last element's, so that a drawing of many shapes is not counted from
    // its start for each.
    int CurrentLine() const
    {
        const char* name = frames_.back().name;
        if (!name) return 0;
        const auto offset = static_cast<std::size_t>(name - buffer_);
        if (offset < countedTo_) {
            countedTo_ = 0;
            countedLine_ = 1;
        }
        countedLine_ += LineAt(text_.substr(countedTo_), offset - countedTo_) - 1;
        countedTo_ = std::min(offset, text_.size());
        return countedLine_;
    }

private:
    struct RawPath {
        std::vector<double> xy;
        bool closed = false;
    };

    void SetPercentBase(double width, double height)
    {
        frames_.back().viewportWidth = width;
        frames_.back().viewportHeight = height;
        lengths_.set_viewport_size(width, height);
    }

    void RequireFinite(double v) const
    {
        if (!std::isfinite(v)) RefuseNonFinite();
    }

    std::string ElementName() const
    {
        const char* name = frames_.back().name;
        if (!name) return "svg";
        return std::string(name, std::strlen(name));
    }

    void LinePiece(double x, double y)
    {
        const double dx = x - currentX_, dy = y - currentY_;
        Piece(currentX_ + dx / 3.0, currentY_ + dy / 3.0, x - dx / 3.0, y - dy / 3.0, x, y);
    }

    void Piece(double x1, double y1, double x2, double y2, double x, double y)
    {
        if (subpath_.empty()) subpath_.insert(subpath_.end(), {currentX_, currentY_});
        subpath_.insert(subpath_.end(), {x1, y1, x2, y2, x, y});
        currentX_ = x;
        currentY_ = y;
    }

    void EndSubpath(bool closed)
    {
        if (!subpath_.empty()) paths_.push_back({std::move(subpath_), closed});
        subpath_.clear();
    }

    void StartShape()
    {
        paths_.clear();
        subpath_.clear();
        currentX_ = currentY_ = startX_ = startY_ = 0.0;
    }

    void FinishShape()
    {
        EndSubpath(false);
        const Frame& frame = frames_.back();
        if (frame.hidden || paths_.empty()) return;
        const Affine& m = frame.toDrawing;
        SvgShape shape;
        shape.element = ElementName();
        shape.line = CurrentLine();
        for (const RawPath& raw : paths_) {
            SvgPath path;
            path.closed = raw.closed;
            path.xy.reserve(raw.xy.size());
            for (std::size_t i = 0; i + 1 < raw.xy.size(); i += 2) {
                const double x = raw.xy[i], y = raw.xy[i + 1];
                for (double v : {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f}) {
                    RequireFinite(v);
                    if (std::fabs(v) > kSvgMaxCoordinate)
                        throw Refusal("the " + ElementName() + " element at line " + std::to_string(CurrentLine()) +
                                      " reaches beyond " + std::to_string(static_cast<long long>(kSvgMaxCoordinate)) +
                                      " points from the origin");
                    path.xy.push_back(static_cast<float>(v));
                }
            }
            shape.paths.push_back(std::move(path));
        }
        drawing_.shapes.push_back(std::move(shape));
    }

    SvgDrawing& drawing_;
    std::string_view text_;  // the file's text as read, for line numbers
    const char* buffer_;     // its copy that the XML parser works in
    mutable std::size_t countedTo_ = 0;  // the text's lines are counted up to here
    mutable int countedLine_ = 1;        // the line it lies on
    length_factory_type lengths_;
    std::vector<Frame> frames_;
    std::vector<RawPath> paths_;  // of the shape element being read
    std::vector<double> subpath_;
    double currentX_ = 0, currentY_ = 0, startX_ = 0, startY_ = 0;
};

// The traversal's entry into an element: the builder with the element's
// name, so that messages can tell its line.
template <class ElementTag>
class ElementEntry : boost::noncopyable {
public:
    using type = DrawingBuilder;

    template <class XmlElement>
    ElementEntry(DrawingBuilder& builder, const XmlElement& element) : builder_(builder)
    {
        builder_.on_enter_element(ElementTag(), element->name());
    }

    DrawingBuilder& get() const { return builder_; }
    void on_exit_element() const { builder_.on_exit_element(); }

private:
    DrawingBuilder& builder_;
};

struct ContextFactories {
    template <class ParentContext, class ElementTag>
    struct apply {
        using type = ElementEntry<ElementTag>;
    };
};

// What the reader does not know or cannot parse is passed over: unknown
// elements and attributes (drawing programs add their own), damaged values
// (the attribute keeps what was read before the damage), negative sizes and
// missing required attributes (the shape is not drawn). A number beyond the
// range of a double is refused.
struct LenientErrors {
    using context_type = DrawingBuilder;

    template <class Context, class XmlElement, class Name>
    static bool unknown_element(const Context&, const XmlElement&, const Name&)
    {
        return true;
    }
    template <class Context, class XmlAttribute, class Name, class Namespace>
    static bool unknown_attribute(const Context&, const XmlAttribute&, const Name&, Namespace, tag::source::attribute)
    {
        return true;
    }
    template <class Context, class XmlAttribute, class Name>
    static bool unknown_attribute(const Context&, const XmlAttribute&, const Name&, tag::source::css)
    {
        return true;
    }
    template <class Context, class Id, class Source>
    static bool unexpected_attribute(const Context&, Id, Source)
    {
        return true;
    }
    template <class Context, class AttributeTag>
    static bool required_attribute_not_found(const Context&, AttributeTag)
    {
        return true;
    }
    // A number too large for a double (1e999) is damage to the parser; the
    // drawing is refused for it rather than read without it.
    template <class AttributeTag, class Value>
    static bool parse_failed(const DrawingBuilder& builder, AttributeTag, const Value& value)
    {
        if (svg_detail::HoldsOverflowingNumber(std::string_view(value.begin(), value.size())))
            builder.RefuseNonFinite();
        return true;
    }
    template <class Context, class AttributeTag, class Value>
    static bool parse_failed(const Context&, AttributeTag, const Value&)
    {
        return true;
    }
    template <class Context, class XmlElement>
    static bool unexpected_element(const Context&, const XmlElement&)
    {
        return true;
    }
    template <class Context, class AttributeTag>
    static bool negative_value(const Context&, AttributeTag)
    {
        return true;
    }
};

// Absolute coordinates only; shorthands spelled out, quadratics raised to
// cubics; arcs come through as arcs for ArcToCubics.
struct CubicPathPolicy {
    static const bool absolute_coordinates_only = true;
    static const bool no_ortho_line_to = true;
    static const bool no_quadratic_bezier_shorthand = true;
    static const bool no_cubic_bezier_shorthand = true;
    static const bool quadratic_bezier_as_cubic = true;
    static const bool arc_as_cubic_bezier = false;
};

using ProcessedElements = boost::mpl::set<tag::element::svg, tag::element::g, tag::element::a, tag::element::path,
                                          tag::element::rect, tag::element::circle, tag::element::ellipse,
                                          tag::element::line, tag::element::polyline, tag::element::polygon>::type;

template <class Element, class Attribute>
using On = boost::mpl::pair<Element, Attribute>;

using ProcessedAttributes = boost::mpl::fold<
    boost::mpl::vector<On<tag::element::svg, tag::attribute::x>, On<tag::element::svg, tag::attribute::y>,
                       On<tag::element::svg, tag::attribute::width>, On<tag::element::svg, tag::attribute::height>,
                       On<tag::element::svg, tag::attribute::viewBox>,
                       On<tag::element::svg, tag::attribute::preserveAspectRatio>,
                       On<tag::element::g, tag::attribute::transform>, On<tag::element::a, tag::attribute::transform>,
                       On<tag::element::path, tag::attribute::transform>,
                       On<tag::element::rect, tag::attribute::transform>,
                       On<tag::element::circle, tag::attribute::transform>,
                       On<tag::element::ellipse, tag::attribute::transform>,
                       On<tag::element::line, tag::attribute::transform>,
                       On<tag::element::polyline, tag::attribute::transform>,
                       On<tag::element::polygon, tag::attribute::transform>>,
    svgpp::traits::shapes_attributes_by_element,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type;

using Traversal = svgpp::document_traversal<
    svgpp::context_factories<ContextFactories>, svgpp::processed_elements<ProcessedElements>,
    svgpp::processed_attributes<ProcessedAttributes>,
    svgpp::attribute_traversal_policy<svgpp::policy::attribute_traversal::raw>, svgpp::error_policy<LenientErrors>,
    svgpp::path_policy<CubicPathPolicy>,
    svgpp::length_policy<svgpp::policy::length::forward_to_method<DrawingBuilder>>,
    svgpp::viewport_policy<svgpp::policy::viewport::as_transform>>;

using XmlNode = rapidxml_ns::xml_node<char>;

std::string_view LocalName(const XmlNode* node)
{
    return {node->local_name(), node->local_name_size()};
}

// Elements written without a namespace (a file without xmlns) count as SVG
// elements; those of other namespaces (a drawing program's own) stay out.
void AdoptElementsWithoutNamespace(XmlNode* root)
{
    std::vector<XmlNode*> open{root};
    while (!open.empty()) {
        XmlNode* node = open.back();
        open.pop_back();
        if (node->namespace_uri_size() == 0 && node->prefix_size() == 0)
            node->namespace_uri(kSvgNamespace.data(), kSvgNamespace.size());
        for (XmlNode* child = node->first_node(); child; child = child->next_sibling())
            if (child->type() == rapidxml_ns::node_element) open.push_back(child);
    }
}

// What "100%" means on the outermost element: the viewBox's size, so that a
// document without width and height draws its viewBox at one point per
// unit; without a viewBox a percentage has nothing to refer to, and 100 is
// taken.
void RootPercentBase(const XmlNode* root, double& width, double& height)
{
    width = height = 100.0;
    const auto* viewBox = root->first_attribute("viewBox");
    if (!viewBox) return;
    const std::vector<double> box =
        svg_detail::ParseNumberList(std::string_view(viewBox->value(), viewBox->value_size()));
    if (box.size() == 4 && std::isfinite(box[2]) && std::isfinite(box[3]) && box[2] > 0 && box[3] > 0) {
        width = box[2];
        height = box[3];
    }
}

// The unit of the outermost element's width and its size in points.
void RootUnit(const XmlNode* root, SvgDrawing& drawing)
{
    struct Unit {
        std::string_view name;
        double points;
    };
    static constexpr Unit kUnits[] = {
        {"mm", kSvgPointsPerInch / 25.4}, {"cm", kSvgPointsPerInch / 2.54}, {"in", kSvgPointsPerInch},
        {"pt", 1.0}, {"pc", 12.0},
    };
    drawing.unit = "px";
    drawing.pointsPerUnit = 1.0;
    const auto* width = root->first_attribute("width");
    if (!width) return;
    // As SVG++ reads it: a blank after the unit makes the length unread.
    const std::string_view value(width->value(), width->value_size());
    for (const Unit& unit : kUnits) {
        if (value.size() <= unit.name.size() || !value.ends_with(unit.name)) continue;
        // A number and the unit, nothing else.
        const std::string_view number = value.substr(0, value.size() - unit.name.size());
        double parsed = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
        if (error != std::errc() || end != number.data() + number.size()) continue;
        drawing.unit = unit.name;
        drawing.pointsPerUnit = unit.points;
    }
}

}  // namespace

bool ParseSvgDrawing(const std::string& text, SvgDrawing& drawing, std::string& message)
{
    drawing = SvgDrawing();
    message.clear();
    try {
        if (svg_detail::NestingDepth(text, kSvgMaxNesting) > kSvgMaxNesting)
            throw Refusal("elements are nested deeper than " + std::to_string(kSvgMaxNesting) + " levels");

        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        rapidxml_ns::xml_document<char> document;
        try {
            document.parse<rapidxml_ns::parse_no_data_nodes>(buffer.data());
        } catch (const rapidxml_ns::parse_error& e) {
            const auto offset = static_cast<std::size_t>(e.where<char>() - buffer.data());
            throw Refusal("the text is not well-formed XML (" + std::string(e.what()) + " at line " +
                          std::to_string(LineAt(text, offset)) + ")");
        }
        XmlNode* root = document.first_node();
        while (root && root->type() != rapidxml_ns::node_element) root = root->next_sibling();
        if (!root || LocalName(root) != "svg") return true;
        AdoptElementsWithoutNamespace(root);

        RootUnit(root, drawing);
        double width = 0, height = 0;
        RootPercentBase(root, width, height);
        DrawingBuilder builder(drawing, text, buffer.data(), root->name(), width, height);
        Traversal::load_document(static_cast<const XmlNode*>(root), builder);
        return true;
    } catch (const Refusal& refusal) {
        drawing.shapes.clear();
        message = std::string(kRefused) + refusal.what() + ".";
        return false;
    }
}

bool ReadSvgDrawing(const std::string& path, SvgDrawing& drawing, std::string& message)
{
    std::string text;
    if (!ReadFile(path, text)) {
        drawing.shapes.clear();
        message = "Could not open SVG image.";
        return false;
    }
    return ParseSvgDrawing(text, drawing, message);
}
