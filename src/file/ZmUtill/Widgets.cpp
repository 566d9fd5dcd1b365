// The widgets of image layers: the parts of an input box, an output panel and a countdown, made
// once after the background (or bound again by position on a reused display object), and their
// layout from the object's attributes when the entrance ends.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "file/ZmImageLayer.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Button.h"

namespace {

// Part creation, binding and layout all count on this number of rows; groups beyond it in the
// "var" attribute get no row.
constexpr size_t kRows = 5;
// Serves both as the distance between value rows and as the line height of the names, which form a
// single text field. Changing one use without the other would pull names and values apart.
constexpr double kRowPitch = 18;
constexpr double kFieldHeight = 31;
constexpr int kFieldChars = 255;
constexpr uint32_t kWhite = 0xFFFFFF;
// The countdown used when the object has no "time" attribute.
constexpr double kTimeSeconds = 10;

// Text and Field both become text fields; Field is the one the player can type into.
struct Part {
    std::string name;
    enum Kind { Rect, Text, Field, OK } kind;
};

// The order of a list is a contract. The Pre methods pick parts by index, partsFor compares
// children by position, and later parts are drawn over earlier ones. Any name other than input and
// output gets the timer's list. The OK button carries the layer's own id as its name.
std::vector<Part> partsOf(const std::string& widget, const std::string& id) {
    if (widget == "input")
        return {{"MyTitleBack", Part::Rect}, {"MyInputBack", Part::Rect}, {"MyTitle", Part::Text},
                {"MyDetail", Part::Text},    {"MyText", Part::Text},      {"MyInput", Part::Field},
                {"MyEnd", Part::Text},       {id, Part::OK}};
    if (widget == "output") {
        std::vector<Part> parts = {
            {"MyTitleBack", Part::Rect}, {"MyTitle", Part::Text}, {"MyText", Part::Text}, {"MyVarName", Part::Text}};
        // A row's bar lies under its texts, so that "value/max" shows over the bar.
        for (size_t j = 0; j < kRows; ++j) {
            const std::string row = std::to_string(j);
            parts.push_back({"MyVarBack" + row, Part::Rect});
            parts.push_back({"MyVarValue" + row, Part::Text});
            parts.push_back({"MyVarCenter" + row, Part::Text});
        }
        return parts;
    }
    return {{"MyTitleBack", Part::Rect}, {"MyTitle", Part::Text}, {"MyTimer", Part::Text}};
}

// The state of a part before its layout: hidden and 1 by 1 at the origin. The QV_Set methods give
// it its real place and size later.
void shrink(stage::Node& node) {
    node.setVisible(false);
    node.setPosition(0, 0);
    node.setWidth(1);
    node.setHeight(1);
}

// Falls back to an empty container or a plain button when there is no clip library or it yields no
// fitting clip, so the result is never null and the layout code can use it unchecked.
std::shared_ptr<stage::Node> makePart(ZmPlayer& player, const Part& part) {
    std::shared_ptr<stage::Node> node;
    if (part.kind == Part::Rect) {
        if (player.m_pClips) node = player.m_pClips->make("MyBlack");
        if (!node) node = std::make_shared<stage::Container>();
    } else if (part.kind == Part::OK) {
        if (player.m_pClips) node = std::dynamic_pointer_cast<stage::Button>(player.m_pClips->make("MyInputOK"));
        if (!node) node = std::make_shared<stage::Button>();
    } else {
        auto field = std::make_shared<stage::TextField>();
        // Off for every field at first, then on again below for the input field alone.
        field->setSelectable(false);
        if (part.name == "MyTitle") field->setText("title");
        if (part.name == "MyEnd") field->setText("확인");
        if (part.kind == Part::Field) {
            field->setInput(true);
            field->setSelectable(true);
            field->setMaxChars(kFieldChars);
        }
        node = field;
    }
    node->setName(part.name);
    shrink(*node);
    return node;
}

// The display object's parts for that widget: the ones it has when they fit, else new ones.
std::vector<std::shared_ptr<stage::Node>> partsFor(ZmPlayer& player, ZmImageLayer& image, const std::string& widget) {
    std::vector<std::shared_ptr<stage::Node>> nodes;
    // The image must be a container whose first child, the background, is already there. If not,
    // the empty result tells the Pre methods to leave the layer without a widget.
    auto* box = dynamic_cast<stage::Container*>(image.MyImg.get());
    if (!box || box->numChildren() == 0) return nodes;
    const std::vector<Part> parts = partsOf(widget, image.strID);
    // The extra one is the background at index 0, which also shifts all children by one against
    // the list. An output panel has 4 + 5 * 3 = 19 parts and so needs 20 children.
    bool fits = box->numChildren() == static_cast<int>(parts.size()) + 1;
    for (size_t i = 0; fits && i < parts.size(); ++i) {
        const std::shared_ptr<stage::Node>& child = box->children()[i + 1];
        // Name and text field or not must both agree at each position. This guarantees that asText
        // finds a field wherever a Pre method expects one. As the OK button is named after the
        // layer, reuse under another id rebuilds the parts.
        const bool text = dynamic_cast<stage::TextField*>(child.get()) != nullptr;
        fits = child->name() == parts[i].name && text == (parts[i].kind == Part::Text || parts[i].kind == Part::Field);
    }
    if (fits) {
        for (size_t i = 0; i < parts.size(); ++i) {
            nodes.push_back(box->children()[i + 1]);
            // Reused parts are only hidden here; old text, size and place stay until the layout
            // replaces them.
            nodes.back()->setVisible(false);
        }
        return nodes;
    }
    // Parts of another kind (an object issued before as another widget) are made anew.
    while (box->numChildren() > 1) box->removeChild(box->childAt(1));
    // The order of adding has to match the list, because a later call recognises the parts by
    // position.
    for (const Part& part : parts) {
        nodes.push_back(makePart(player, part));
        box->addChild(nodes.back());
    }
    return nodes;
}

std::shared_ptr<stage::TextField> asText(const std::shared_ptr<stage::Node>& node) {
    return std::dynamic_pointer_cast<stage::TextField>(node);
}

// With the multipliers at 0 the art's own colours drop out and the offsets alone set the colour:
// 0xFF8000 gives 255, 128 and 0. Alpha is not touched.
void tint(stage::Node& node, uint32_t rgb) {
    stage::ColorTransform ct;
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 0;
    ct.redOffset = (rgb >> 16) & 0xFF;
    ct.greenOffset = (rgb >> 8) & 0xFF;
    ct.blueOffset = rgb & 0xFF;
    node.setColorTransform(ct);
}

void style(stage::TextField& field, const std::string& font, double size, bool bold, double spacing, uint32_t color,
           stage::TextAlign align) {
    // Starts from the field's present format, so settings not passed in, such as the line height,
    // survive.
    stage::TextFormat format = field.defaultFormat();
    format.font = font;
    format.size = size;
    format.bold = bold;
    format.letterSpacing = spacing;
    format.color = color;
    format.align = align;
    field.setDefaultFormat(format);
}

// Spares the field a new text when nothing changed, which matters for rows laid out again on
// variable changes.
void setIfChanged(stage::TextField& field, const std::string& text) {
    if (field.text() != text) field.setText(text);
}

// Empty pieces are kept, so the position of an item within its group stays right even if one
// before it is blank. The pieces point into the given text, which must stay alive while they are
// used.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    pieces.push_back(text);
    return pieces;
}

}  // namespace

// A widget part is placed from the widget's top-left corner; the widget is centred on its origin.
struct ZmUtill::WidgetLayout {
    // A reference, so a layout must not outlive the layer record it was made for.
    ZmImageLayer& image;
    std::string font;
    // The base text size; the widgets add to it for larger fields.
    double base;
    double spacing;

    // Shifts from corner to centre coordinates: in a widget 600 wide, x 200 becomes 200 - 300 =
    // -100.
    void at(stage::Node& node, double x, double y) const { node.setPosition(x - image.iW / 2, y - image.iH / 2); }
    void rect(stage::Node& node, double x, double y, double w, double h) const {
        // The scale goes back to 1 before the size is set, so that nothing is left over from
        // shrink or an earlier layout.
        node.setScaleX(1);
        node.setScaleY(1);
        node.setWidth(w);
        node.setHeight(h);
        at(node, x, y);
    }
    // A field of that width that grows down to fit its wrapped text.
    void block(stage::TextField& field, double x, double y, double w, const std::string& text) const {
        field.setWordWrap(true);
        field.setMultiline(true);
        field.setAutoSize(stage::AutoSize::Left);
        field.setWidth(w);
        field.setText(text);
        at(field, x, y);
        field.setVisible(true);
    }
    void line(stage::TextField& field, double x, double y, double w, double h) const {
        field.setWordWrap(false);
        // Automatic sizing has to be off before the height is given, or the field would go on
        // fitting itself to its text.
        field.setAutoSize(stage::AutoSize::None);
        field.setWidth(w);
        field.setHeight(h);
        at(field, x, y);
    }
    void hideAtOrigin(stage::Node& node) const {
        node.setVisible(false);
        // The raw origin is the widget's centre; at() is deliberately not used, so a hidden part
        // does not depend on the widget's size.
        node.setPosition(0, 0);
    }
};

// The same size for every font; the name is accepted but not looked at.
double ZmUtill::QV_Font_Size_14(const std::string&) const { return 14; }

double ZmUtill::QV_Font_Space(const std::string&) const { return 0; }

std::string ZmUtill::QV_Widget_Text(const std::string& strText) const {
    std::string text = QV_Replace(strText, "#p", "\n");
    for (int64_t i = 0; i < static_cast<int64_t>(QV_Get_Var_Num()); ++i) {
        const std::string name = QV_Get_Var_Name(i);
        if (!name.empty()) text = QV_Replace(text, name + ";", QV_Get_Var_Data(i));
    }
    return text;
}

void ZmUtill::QV_Set_Input_Pre(ZmImageLayer& pImage) {
    const auto parts = partsFor(*m_pParent, pImage, "input");
    if (parts.empty()) return;
    // Set only once the parts are bound. QV_Set_Input returns at once without this mark, so it can
    // use the parts without null checks.
    pImage.strWidget = "input";
    pImage.MyTitleBack = parts[0];
    pImage.MyInputBack = parts[1];
    pImage.MyTitle = asText(parts[2]);
    pImage.MyDetail = asText(parts[3]);
    pImage.MyText = asText(parts[4]);
    pImage.MyInput = asText(parts[5]);
    pImage.MyEnd = asText(parts[6]);
    pImage.MyOK = parts[7];
    // New parts are 1 by 1 after shrink. QV_Set_Input places this label but gives it no size, so
    // the size must be set here.
    pImage.MyEnd->setWidth(40);
    pImage.MyEnd->setHeight(23);
    pImage.MyInput->setHeight(kFieldHeight);
}

void ZmUtill::QV_Set_Output_Pre(ZmImageLayer& pImage) {
    const auto parts = partsFor(*m_pParent, pImage, "output");
    if (parts.empty()) return;
    pImage.strWidget = "output";
    pImage.MyTitleBack = parts[0];
    pImage.MyTitle = asText(parts[1]);
    pImage.MyText = asText(parts[2]);
    pImage.MyVarName = asText(parts[3]);
    // The layer may be bound a second time; without clearing, the rows would pile up and the first
    // five would still be the old parts.
    pImage.MyVarValue.clear();
    pImage.MyVarCenter.clear();
    pImage.MyVarBack.clear();
    for (size_t j = 0; j < kRows; ++j) {
        // Follows the list of partsOf: row 2 takes parts 10, 11 and 12.
        pImage.MyVarBack.push_back(parts[4 + 3 * j]);
        pImage.MyVarValue.push_back(asText(parts[5 + 3 * j]));
        pImage.MyVarCenter.push_back(asText(parts[6 + 3 * j]));
    }
}

void ZmUtill::QV_Set_Timer_Pre(ZmImageLayer& pImage) {
    const auto parts = partsFor(*m_pParent, pImage, "timer");
    if (parts.empty()) return;
    pImage.strWidget = "timer";
    pImage.MyTitleBack = parts[0];
    pImage.MyTitle = asText(parts[1]);
    pImage.MyTimer = asText(parts[2]);
}

// Gathers what the placing helpers need, with the font settings read afresh on each call.
ZmUtill::WidgetLayout ZmUtill::widgetLayout(ZmImageLayer& pImage) const {
    const std::string& font = m_pParent->m_strFont;
    return {pImage, QV_Font_Name(font), QV_Font_Size_14(font), QV_Font_Space(font)};
}

// The title and its background at (x, d); d moves past them.
void ZmUtill::QV_Widget_Title(const WidgetLayout& l, const ZmInstNode& object, double x, double width, double& d,
                              double emptyPlain, double emptyBacked) const {
    ZmImageLayer& image = l.image;
    const std::string title = QV_Get_Inst_Node_String(object, "title", "").value_or("");
    // NAN stands for a missing attribute, because 0 is a valid colour.
    const double bgcolor = QV_Get_Inst_Node_Number(object, "bgcolor", NAN);
    const bool backed = !std::isnan(bgcolor);
    if (backed) tint(*image.MyTitleBack, QV_Color(bgcolor));
    image.MyTitleBack->setVisible(backed);
    // Without a title the background is hidden again even if a colour was given; bgcolor then only
    // decides how far d moves.
    if (title.empty()) {
        l.hideAtOrigin(*image.MyTitle);
        l.hideAtOrigin(*image.MyTitleBack);
        d += backed ? emptyBacked : emptyPlain;
        return;
    }
    // The text goes in first, because the background's height and the next d depend on how it
    // wraps. From d 85 with a title 30 high, the text sits at 91, its background runs from 88 to
    // 122, and d becomes 85 + 51 = 136.
    l.block(*image.MyTitle, x, d + 6, width, title);
    const double height = image.MyTitle->height();
    l.rect(*image.MyTitleBack, x, d + 3, width, height + 4);
    d += height + 21;
}

void ZmUtill::QV_Set_Input(ZmImageLayer& pImage, const std::string& strObject) {
    if (pImage.strWidget != "input") return;
    const ZmInstNode object = QV_Get_Object_Node(strObject);
    const WidgetLayout l = widgetLayout(pImage);
    const double w = pImage.iW;
    const uint32_t color = QV_Color(QV_Get_Inst_Node_Number(object, "color", kWhite));
    using stage::TextAlign;
    style(*pImage.MyTitle, l.font, l.base + 5, false, -1, color, TextAlign::Center);
    style(*pImage.MyInput, l.font, l.base + 6, false, l.spacing, 0x000000, TextAlign::Left);
    style(*pImage.MyText, l.font, l.base + 6, false, l.spacing, 0x000000, TextAlign::Left);
    style(*pImage.MyEnd, l.font, l.base + 6, false, l.spacing, color, TextAlign::Left);
    style(*pImage.MyDetail, l.font, l.base, false, l.spacing, color, TextAlign::Center);
    pImage.strVarName = QV_Get_Inst_Node_String(object, "var", "").value_or("");
    tint(*pImage.MyInputBack, kWhite);

    double d = 85;
    QV_Widget_Title(l, object, 200, w - 400, d, 45, 10);
    const std::string detail = QV_Widget_Text(QV_Get_Inst_Node_String(object, "text", "").value_or(""));
    // An empty detail takes no room, so the input line moves up to where it would have been.
    if (detail.empty()) {
        pImage.MyDetail->setVisible(false);
    } else {
        l.block(*pImage.MyDetail, 200, d, w - 400, detail);
        d += pImage.MyDetail->height() + 14;
    }
    d -= 1;
    // Both fields get the same rectangle, one over the other, two below the top edge of their
    // white background.
    for (stage::TextField* field : {pImage.MyInput.get(), pImage.MyText.get()}) {
        l.line(*field, 300, d + 2, w - 600, kFieldHeight);
        field->setVisible(true);
    }
    l.rect(*pImage.MyInputBack, 300, d, w - 600, kFieldHeight);
    pImage.MyInputBack->setVisible(true);
    // The OK clip is drawn from its top-left corner: its middle goes to the widget's middle at d + 57.
    stage::Node& ok = *pImage.MyOK;
    ok.setScaleX(1);
    ok.setScaleY(1);
    // Measured in the button's own space, so its present place has no influence. Taking off art.x
    // and art.y as well centres art that does not begin at 0: for art 80 wide from 0 in a widget
    // 1000 wide, x is 500 - 40 = 460.
    const stage::Rect art = ok.bounds(&ok);
    l.at(ok, w / 2 - art.x - art.width / 2, d + 57 - art.y - art.height / 2);
    ok.setVisible(true);
    // Centres the 40 wide label to within a unit. It gets its place now but stays hidden here.
    l.at(*pImage.MyEnd, w / 2 - 21, d + 46);
    pImage.MyEnd->setVisible(false);
}

// Styles and places the fixed part of the panel, then hands the rows to QV_Output_Rows. The split
// lets a later change of a variable redo the rows without touching title and text.
void ZmUtill::QV_Set_Output(ZmImageLayer& pImage, const std::string& strObject) {
    if (pImage.strWidget != "output") return;
    const ZmInstNode object = QV_Get_Object_Node(strObject);
    const WidgetLayout l = widgetLayout(pImage);
    const double w = pImage.iW;
    const uint32_t color = QV_Color(QV_Get_Inst_Node_Number(object, "color", kWhite));
    using stage::TextAlign;
    style(*pImage.MyVarName, l.font, l.base, true, l.spacing, color, TextAlign::Left);
    // Five points of line spacing, so that the names meet their rows.
    stage::TextFormat names = pImage.MyVarName->defaultFormat();
    names.lineHeight = kRowPitch;
    pImage.MyVarName->setDefaultFormat(names);
    style(*pImage.MyTitle, l.font, l.base, true, l.spacing, color, TextAlign::Center);
    style(*pImage.MyText, l.font, l.base, false, l.spacing, color, TextAlign::Center);
    for (size_t j = 0; j < kRows; ++j) {
        style(*pImage.MyVarValue[j], l.font, l.base, false, l.spacing, color, TextAlign::Left);
        style(*pImage.MyVarCenter[j], l.font, l.base, false, 0, color, TextAlign::Center);
    }

    double d = 8;
    QV_Widget_Title(l, object, 15, w - 30, d, 45, 10);
    const std::string text = QV_Widget_Text(QV_Get_Inst_Node_String(object, "text", "").value_or(""));
    if (text.empty()) {
        pImage.MyText->setVisible(false);
    } else {
        l.block(*pImage.MyText, 18, d, w - 36, text);
        d += pImage.MyText->height() + 8;
    }
    // Empty for now; QV_Output_Rows fills in the names and widens the field if there are any.
    l.block(*pImage.MyVarName, 20, d, 85, "");
    // Has to be stored before the call below, which reads it as the top of the rows, as do later
    // updates.
    pImage.iOutputTop = d;
    QV_Output_Rows(pImage, strObject);
}

// Row j of every ";"-separated group of name, mode, colour and maximum whose variable exists.
void ZmUtill::QV_Output_Rows(ZmImageLayer& pImage, const std::string& strObject) {
    const WidgetLayout l = widgetLayout(pImage);
    const double w = pImage.iW;
    const double d = pImage.iOutputTop;
    // The names take four tenths of the width and the values the rest. At a width of 400 the value
    // column starts at 165, is 400 - 160 - 25 = 215 wide and ends 20 short of the right edge.
    const double columnX = w * 4 / 10 + 5;
    const double columnW = w - w * 4 / 10 - 25;
    const std::string var = QV_Get_Inst_Node_String(QV_Get_Object_Node(strObject), "var", "").value_or("");
    const auto items = split(var, ';');
    std::string names;
    for (size_t j = 0; j < kRows; ++j) {
        stage::TextField& value = *pImage.MyVarValue[j];
        stage::TextField& centre = *pImage.MyVarCenter[j];
        stage::Node& bar = *pImage.MyVarBack[j];
        const size_t first = 4 * j;
        // Row j reads items 4j to 4j + 3. A group with fewer than four items counts as missing,
        // just like an unknown variable.
        const int64_t index = first + 3 < items.size() ? QV_Get_Var_Name2ID(std::string(items[first])) : -1;
        if (index < 0) {
            for (stage::Node* node : {static_cast<stage::Node*>(&value), static_cast<stage::Node*>(&centre), &bar})
                l.hideAtOrigin(*node);
            continue;
        }
        const std::string name(items[first]);
        // The name is shown without its first character, the "$" of names written that way.
        names += (names.empty() ? "" : "\n") + name.substr(1);
        const std::string shown = QV_Get_Var_Data(index);
        // Mode "0" shows the bare value at the left; any other mode shows value and maximum
        // centred over a bar.
        if (items[first + 1] == "0") {
            // Row 2 sits 2 * 18 + 1 = 37 below the top of the rows.
            l.line(value, columnX, d + kRowPitch * static_cast<double>(j) + 1, columnW, 20);
            setIfChanged(value, shown);
            value.setVisible(true);
            l.hideAtOrigin(centre);
            l.hideAtOrigin(bar);
            continue;
        }
        l.hideAtOrigin(value);
        const std::string maximum(items[first + 3]);
        l.line(centre, columnX, d + kRowPitch * static_cast<double>(j) + 1, columnW, 20);
        setIfChanged(centre, shown + "/" + maximum);
        centre.setVisible(true);
        // A bar that would not fit its column (no maximum, a value past it) is held to it or hidden.
        const double width = zmReadNumber(shown) * columnW / zmReadNumber(maximum);
        // Written as a negated comparison so that NaN, as from 0 / 0, is caught as well; a maximum
        // of 0 under a positive value gives an infinity, which the second test catches. The bar is
        // then hidden while the text stays.
        if (!(width > 0) || !std::isfinite(width)) {
            l.hideAtOrigin(bar);
            continue;
        }
        tint(bar, QV_Color(zmReadNumber(items[first + 2])));
        // A value of 30 out of 120 in a column 215 wide gives a bar of 53.75. A value past the
        // maximum stops at the column's width.
        l.rect(bar, columnX, d + kRowPitch * static_cast<double>(j) + 3, std::min(width, columnW), 14);
        bar.setVisible(true);
    }
    pImage.MyVarName->setVisible(true);
    setIfChanged(*pImage.MyVarName, names);
    // Remembers the values now on show; QV_Render_Output_Update compares against them, so this
    // must follow every layout of the rows.
    pImage.strOutputShown = QV_Output_Values(pImage);
    if (!names.empty()) pImage.MyVarName->setWidth(w * 4 / 10 - 15);
}

// Lays out the title first and then places the digits by the remaining d. It works on the parts
// bound by QV_Set_Timer_Pre and returns if the layer holds another widget.
void ZmUtill::QV_Set_Timer(ZmImageLayer& pImage, const std::string& strObject) {
    if (pImage.strWidget != "timer") return;
    const ZmInstNode object = QV_Get_Object_Node(strObject);
    const WidgetLayout l = widgetLayout(pImage);
    const double w = pImage.iW;
    const uint32_t color = QV_Color(QV_Get_Inst_Node_Number(object, "color", kWhite));
    using stage::TextAlign;
    style(*pImage.MyTitle, l.font, l.base, true, l.spacing, color, TextAlign::Center);
    // The size of the digits follows the widget's height: 220 high gives 100.
    style(*pImage.MyTimer, l.font, pImage.iH / 2.2, true, l.spacing, color, TextAlign::Center);

    const std::string title = QV_Get_Inst_Node_String(object, "title", "").value_or("");
    const double bgcolor = QV_Get_Inst_Node_Number(object, "bgcolor", NAN);
    const bool backed = !std::isnan(bgcolor);
    if (backed) tint(*pImage.MyTitleBack, QV_Color(bgcolor));
    pImage.MyTitleBack->setVisible(backed);
    double d = 8;
    if (title.empty()) {
        l.hideAtOrigin(*pImage.MyTitle);
        l.hideAtOrigin(*pImage.MyTitleBack);
        if (!backed) d += 25;
    } else {
        d += 3;
        l.rect(*pImage.MyTitleBack, 15, d, w - 30, pImage.MyTitle->height() + 4);
        const double scaleY = pImage.MyImg->scaleY();
        // Divides by the image's scale so that the gap stays three units after scaling: at a scale
        // of 0.5 it is 6 inside the widget. A scale of 0 would divide by zero, so plain 3 is used.
        d += scaleY != 0 ? 3 / scaleY : 3;
        l.block(*pImage.MyTitle, 15, d, w - 30, title);
        d += pImage.MyTitle->height() + 1;
    }

    pImage.iCount = QV_Get_Inst_Node_Number(object, "time", kTimeSeconds);
    pImage.bTimer = true;
    stage::TextField& digits = *pImage.MyTimer;
    // A sample text gives the field the height of one line, because the real digits are not known
    // yet.
    l.block(digits, 0, 0, w, "N/A");
    digits.setWordWrap(false);
    digits.setAutoSize(stage::AutoSize::None);
    // Looks idle but fixes the measured height now that automatic sizing is off. The vertical
    // centring below and the emptied text both depend on it.
    digits.setHeight(digits.height());
    // Its vertical middle d / 2 - 5 below the widget's centre.
    digits.setPosition(-w / 2, d / 2 - 5 - digits.height() / 2);
    digits.setText("");
    digits.setVisible(true);
    pImage.bInit = true;
}

// Only a panel whose values changed is laid out again, so an unchanged one is not redrawn.
void ZmUtill::QV_Render_Output_Update() {
    // Visible names show that the rows have been laid out; a panel that is only bound is passed
    // over, as its parts are still hidden.
    for (const auto& record : m_pLayer) {
        auto* image = dynamic_cast<ZmImageLayer*>(record.get());
        if (!image || image->strEx != "output" || image->strWidget != "output" || !image->MyVarName ||
            !image->MyVarName->visible())
            continue;
        // The new layout stores the new values in strOutputShown, so the next call finds the panel
        // unchanged.
        if (QV_Output_Values(*image) != image->strOutputShown) QV_Output_Rows(*image, image->strObject);
    }
}

// Builds one string from the current values, used solely to notice a change. It reads the first
// item of each group of four, and so also covers groups that have no row.
std::string ZmUtill::QV_Output_Values(const ZmImageLayer& pImage) const {
    const std::string var = QV_Get_Inst_Node_String(QV_Get_Object_Node(pImage.strObject), "var", "").value_or("");
    const auto items = split(var, ';');
    std::string values;
    for (size_t first = 0; first < items.size(); first += 4) {
        const int64_t index = QV_Get_Var_Name2ID(std::string(items[first]));
        // The separator follows every value, so "1" and "23" do not look the same as "12" and "3".
        // An unknown variable leaves an empty entry and keeps the others in their places.
        values += (index < 0 ? "" : QV_Get_Var_Data(index)) + '\x1f';
    }
    return values;
}
