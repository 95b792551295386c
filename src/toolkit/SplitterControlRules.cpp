/*
 * Maps a control's class, edge locks, multi-line and scroll bar settings, together with the bar's
 * orientation, to sizing advice. The functions keep no state and work independently, sharing only
 * the small class-grouping helpers. Each suggestion is a chain of tests where the first match
 * returns, so special cases must stay above the general ones and the last line serves as the
 * default.
 */
#include "toolkit/SplitterControlRules.h"

namespace {

using Class = SplitterControlClass;

bool IsCanvas(Class c)
{
    return c == Class::Canvas || c == Class::SmartSplitter;
}

bool IsPanel(Class c)
{
    return c == Class::GroupBox || c == Class::PagePanel || c == Class::TabPanel;
}

bool IsCheckOrRadio(Class c)
{
    return c == Class::CheckBox || c == Class::RadioButton;
}

} // namespace

bool SplitterControlRules::suggestWhetherControlShouldResize(const SplitterControlTraits& control,
                                                             bool isVertical)
{
    // This test must precede the lock and canvas tests, since either could otherwise make a
    // parallel bar resize; a perpendicular bar falls through and resizes as a canvas.
    const Class c = control.controlClass;
    // A parallel bar keeps its thickness.
    if (c == Class::SmartSplitter && control.splitterShapeVertical == isVertical)
        return false;
    const Qt::Edges bothEnds = isVertical ? (Qt::LeftEdge | Qt::RightEdge)
                                          : (Qt::TopEdge | Qt::BottomEdge);
    // Comparing with the whole mask demands both locks: under a vertical bar, LeftEdge alone
    // leaves the decision to the class tests below.
    if ((control.locks & bothEnds) == bothEnds)
        return true;
    if (c == Class::Separator || c == Class::Rectangle)
        return true;
    if (c == Class::ImageWell || IsCanvas(c) || c == Class::Listbox)
        return true;
    if (c == Class::EditField && (isVertical || control.MultiLine))
        return true;
    if (c == Class::StaticText && !isVertical && control.MultiLine)
        return true;
    if (c == Class::PopupMenu && isVertical)
        return true;
    return IsPanel(c);
}

int SplitterControlRules::suggestMinSizeControlShouldBeVisible(const SplitterControlTraits& control,
                                                               bool isVertical)
{
    const Class c = control.controlClass;
    if (c == Class::Listbox)
        return 20;
    if (IsCheckOrRadio(c) && isVertical)
        return 18;
    if (c == Class::EditField && isVertical)
        return 20;
    if (c == Class::PopupMenu && isVertical)
        return 18;
    if (IsPanel(c))
        return 28;
    return 2;
}

int SplitterControlRules::suggestOffsetSizeForControl(const SplitterControlTraits& control,
                                                      bool isVertical)
{
    const Class c = control.controlClass;
    if (c == Class::TabPanel)
        return 140;
    if (c == Class::GroupBox || c == Class::PagePanel)
        return 100;
    if (c == Class::Listbox && isVertical)
        return 86;
    // Only a horizontal bar gets here with a list box, because a vertical one has already returned
    // 86; without a horizontal scroll bar the result is 30.
    if (c == Class::Listbox && control.ScrollBarHorizontal)
        return 66;
    if (c == Class::EditField && isVertical)
        return control.ScrollBarVertical ? 80 : 60;
    // Likewise reached only for a horizontal bar; a single-line field gets 30.
    if (c == Class::EditField && control.MultiLine && control.ScrollBarHorizontal)
        return 46;
    if (IsCheckOrRadio(c) && isVertical)
        return 60;
    if ((c == Class::PopupMenu || c == Class::StaticText) && isVertical)
        return 40;
    return 30;
}

bool SplitterControlRules::controlCommonlyHasEmbeddedControls(const SplitterControlTraits& control)
{
    const Class c = control.controlClass;
    return IsPanel(c) || IsCanvas(c) || c == Class::Rectangle || c == Class::EditField
        || c == Class::Listbox;
}
