/*
 * Shows a dial request for confirmation and lays the window out around its texts. The constructor
 * stores the request, builds the controls and has Event_Open fill and place them before the window
 * is shown. ShowTexts measures the texts, settles a width, wraps the values and stacks rows and
 * buttons beneath one another. The dial string is not stored: it is computed for display and again
 * when Dial is clicked, so a location switched in between changes what is dialled.
 */
#include "dialing/AskDialWD.h"

#include "dialing/CallControl.h"
#include "platform/numbers/PhoneText.h"
#include "settings/DialRules.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SystemFonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString Question = QStringLiteral("Do you want to dial the following phone number?");

// The designed layout, which a larger font or a longer text widens and lengthens.
constexpr QSize DesignedSize(480, 165);
constexpr int Margin = 20;
constexpr int CaptionLeft = 96;
// "Number to dial:" stands below the icon and may reach further left.
constexpr int LowCaptionLeft = 54;
// Both designed caption columns end here, 96 + 97 and 54 + 139, and the values start ValueGap
// later at 205.
constexpr int CaptionRight = 193;
constexpr int ValueGap = 12;
constexpr int FirstRowTop = 46;
constexpr int RowHeight = 18;
constexpr int RowGap = 4;
constexpr int TitleTop = 14;
constexpr int TitleHeight = 20;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 20;
constexpr int ButtonGap = 12;
constexpr int ButtonsGap = 12;
constexpr int BottomMargin = 25;

int TextWidth(const QFont& font, const QString& text)
{
    // Rounded up, because a width cut by a fraction of a pixel would make a text that just fits
    // wrap.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The lines of a text within width: broken between words where it can be, anywhere inside
// a word longer than a line (a dial string has no blanks).
QStringList Lines(const QString& text, const QFont& font, int width)
{
    if (text.isEmpty())
        return {QString()};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line is broken when it gets its width, so its start and length may be read only
        // after this.
        line.setLineWidth(width);
        QString piece = text.mid(line.textStart(), line.textLength());
        // A break between words leaves the blank at the end of the line. At least one character
        // stays, so a line of blanks does not become empty.
        while (piece.size() > 1 && piece.back().isSpace())
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    return lines;
}

// Sets a label to text broken into lines within its width, each line passed through shown;
// the label's height takes every line. Assistive technology reads the text whole.
int SetLines(QLabel* label, const QString& text, int width, int minimumHeight,
             const std::function<QString(const QString&)>& shown)
{
    // The breaks are worked out on the plain text, so anything shown adds to a line is not counted
    // in its width.
    QStringList lines = Lines(text, label->font(), width);
    for (QString& line : lines)
        line = shown(line);
    label->setText(lines.join(QLatin1Char('\n')));
    label->setAccessibleName(text);
    // Three lines at a spacing of 15 take 45 pixels, while a single one keeps the minimum, such as
    // 18.
    const int height = std::max(minimumHeight, int(lines.size()) * QFontMetrics(label->font()).lineSpacing());
    label->resize(width, height);
    return height;
}

QString AsIs(const QString& text) { return text; }

// Every text of this window is shown as it is: names and numbers come from other
// programs and must never be read as markup.
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry,
                  Qt::Alignment alignment, const QFont& font, const QString& text = {})
{
    return FixedControls::Label(parent, name, geometry, text, alignment | Qt::AlignVCenter, font);
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so only a title and a minimise button
// are asked for.
AskDialWD::AskDialWD(const QString& name, const QString& number, bool noDialRules)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                    | Qt::WindowMinimizeButtonHint)
{
    ExceptionHandler::Guarded("AskDialWD.Constructor", [&] {
        // The window's texts are read from these when it opens.
        AskDialName = name;
        AskDialNumber = number;
        AskNoDialRules = noDialRules;
        CreateControls();
        EscapeKey::Runs(*this, [this] { cancelBTN_Action(); });
        Event_Open();
        // Does not wait for an answer: the constructor returns while the window is open, and the
        // buttons carry the request on.
        show();
    });
}

void AskDialWD::CreateControls()
{
    setObjectName(QStringLiteral("AskDialWD"));
    // Closing deletes the window, so it has to be created with new, and a caller must not use its
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dial Confirmation"));
    setWindowModality(Qt::ApplicationModal);

    QWidget* content = WindowMenuBar::InstallFixed(*this, DesignedSize).content;
    Content = content;
    content->setObjectName(QStringLiteral("Content"));

    QFont bold = font();
    bold.setBold(true);
    const QFont small = SystemFonts::Small(font());

    Canvas1 = FixedControls::Picture(content, "Canvas1", {20, 14, 64, 64}, Globals::myIcon());

    // These rectangles are the designed places. ShowTexts sets the position of each control but
    // the icon again before the window is shown.
    StaticText1 = MakeLabel(content, "StaticText1", {96, 14, 364, 20}, Qt::AlignLeft, bold, Question);
    StaticText2 = MakeLabel(content, "StaticText2", {96, 46, 97, 18}, Qt::AlignRight, small,
                            QStringLiteral("Contact name:"));
    StaticText3 = MakeLabel(content, "StaticText3", {96, 68, 97, 18}, Qt::AlignRight, small,
                            QStringLiteral("Phone number:"));
    StaticText4 = MakeLabel(content, "StaticText4", {54, 90, 139, 18}, Qt::AlignRight, small,
                            QStringLiteral("Number to dial:"));
    contactTXT = MakeLabel(content, "contactTXT", {205, 46, 255, 18}, Qt::AlignLeft, small);
    phoneTXT = MakeLabel(content, "phoneTXT", {205, 68, 255, 18}, Qt::AlignLeft, small);
    numberTXT = MakeLabel(content, "numberTXT", {205, 90, 255, 18}, Qt::AlignLeft, small);

    dialBTN =
        FixedControls::Button(content, "dialBTN", {380, 120, 80, 20}, QStringLiteral("Dial"));
    dialBTN->setDefault(true);
    connect(dialBTN, &QPushButton::clicked, this, &AskDialWD::dialBTN_Action);
    cancelBTN = FixedControls::Button(content, "cancelBTN", {288, 120, 80, 20},
                                      QStringLiteral("Cancel"));
    connect(cancelBTN, &QPushButton::clicked, this, &AskDialWD::cancelBTN_Action);
    // Dial comes first in the tab order although Cancel stands to its left.
    setTabOrder(dialBTN, cancelBTN);
}

void AskDialWD::Event_Open()
{
    ExceptionHandler::Guarded("AskDialWD.Open", [this] {
        ShowTexts(DialString());
    });
}

// Columns and width are settled first, since the wrapping depends on them; then each row's height
// pushes the next one down. With short texts and a font that fits the designed heights this gives
// the designed layout again: rows at 46, 68 and 90, buttons at 120.
void AskDialWD::ShowTexts(const QString& dialString)
{
    const QFont small = contactTXT->font();
    const int rowHeight = std::max(RowHeight, QFontMetrics(small).height());

    // The captions end where the widest of them needs; the values start after them and take
    // the window's width, which grows for the widest text up to the screen's width.
    const int captionRight = std::max({CaptionRight, CaptionLeft + TextWidth(small, StaticText2->text()),
                                       CaptionLeft + TextWidth(small, StaticText3->text()),
                                       LowCaptionLeft + TextWidth(small, StaticText4->text())});
    // A caption 110 pixels wide starting at 96 ends at 206 and moves the values to 218.
    const int valueLeft = captionRight + ValueGap;
    const int widestValue = std::max({TextWidth(small, AskDialName), TextWidth(small, AskDialNumber),
                                      TextWidth(small, dialString)});
    const QScreen* shownOn = screen();
    const int screenWidth = shownOn ? shownOn->availableGeometry().width() - 2 * Margin : DesignedSize.width();
    // With the values at 205, a dial string 600 pixels wide asks for 205 + 600 + 20 = 825.
    const int wanted = std::max({DesignedSize.width(), valueLeft + widestValue + Margin,
                                 CaptionLeft + TextWidth(StaticText1->font(), Question) + Margin});
    // The screen limits the wish, but the designed width and one pixel of value column outrank the
    // screen. If 825 is wanted and 760 allowed, the values get 535 pixels and wrap; if only 360 is
    // allowed, the window stays 480 wide.
    const int width = std::max(std::min(wanted, screenWidth), std::max(DesignedSize.width(), valueLeft + 1 + Margin));
    const int valueWidth = width - valueLeft - Margin;

    const int titleHeight =
        SetLines(StaticText1, Question, width - CaptionLeft - Margin, TitleHeight, AsIs);
    StaticText1->move(CaptionLeft, TitleTop);

    // A question wrapped to a height of 40 moves the first row from 46 to 14 + 40 + 12 = 66.
    int top = std::max(FirstRowTop, TitleTop + titleHeight + ValueGap);
    const struct {
        QLabel* caption;
        int captionLeft;
        QLabel* value;
        QString text;
        std::function<QString(const QString&)> shown;
    } rows[] = {
        {StaticText2, CaptionLeft, contactTXT, AskDialName, AsIs},
        {StaticText3, CaptionLeft, phoneTXT, AskDialNumber, PhoneText::ShownLeftToRight},
        {StaticText4, LowCaptionLeft, numberTXT, dialString, AsIs},
    };
    for (const auto& row : rows) {
        // The caption keeps the height of one row, so it stands beside the first line of a wrapped
        // value.
        row.caption->setGeometry(row.captionLeft, top, captionRight - row.captionLeft, rowHeight);
        const int height = SetLines(row.value, row.text, valueWidth, rowHeight, row.shown);
        row.value->move(valueLeft, top);
        top += height + RowGap;
    }

    const auto buttonSize = [](const QPushButton* button) {
        const QFontMetrics metrics(button->font());
        // The caption gets one font height of room on either side: a text 90 wide in a font 16
        // high makes a button of 122.
        return QSize(std::max(ButtonWidth, metrics.horizontalAdvance(button->text()) + 2 * metrics.height()),
                     std::max(ButtonHeight, metrics.height() + 4));
    };
    const QSize dialSize = buttonSize(dialBTN);
    const QSize cancelSize = buttonSize(cancelBTN);
    // The last row added a gap that no further row uses, so it is taken back: 112 - 4 + 12 = 120.
    const int buttonsTop = top - RowGap + ButtonsGap;
    const int buttonHeight = std::max(dialSize.height(), cancelSize.height());
    // Placed from the right edge, Dial first, because Cancel's position is derived from Dial's.
    dialBTN->setGeometry(width - Margin - dialSize.width(), buttonsTop, dialSize.width(), buttonHeight);
    cancelBTN->setGeometry(dialBTN->x() - ButtonGap - cancelSize.width(), buttonsTop, cancelSize.width(),
                           buttonHeight);
    // The designed height is the lower limit, and the designed rows meet it exactly: 120 + 20 + 25
    // = 165.
    Content->setFixedSize(width, std::max(DesignedSize.height(), buttonsTop + buttonHeight + BottomMargin));
}

QString AskDialWD::DialString() const
{
    return Globals::DialStringOf(AskDialNumber, AskNoDialRules);
}

void AskDialWD::dialBTN_Action()
{
    ExceptionHandler::Guarded("AskDialWD.dialBTN.Action", [this] {
        // Both texts are copied before the window closes, and the dialling below works from the
        // copies alone.
        const QString dialString = DialString();
        const QString label = AskDialName;
        close();
        // A busy session drops the request without an alert. DialNumber itself would hang up a
        // call under way to make room for the new one.
        if (Globals::ModemBusy())
            return;
        // ModemError chooses its alert by the failure DialNumber has just recorded, so no other
        // dial request may come between the two.
        if (!Globals::DialNumber(label, dialString))
            Globals::ModemError();
    });
}

// Serves the button and Escape alike. Nothing has been dialled or opened by then, so closing is
// all there is to do.
void AskDialWD::cancelBTN_Action()
{
    ExceptionHandler::Guarded("AskDialWD.cancelBTN.Action", [this] { close(); });
}
