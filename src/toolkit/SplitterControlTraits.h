#pragma once

#include <Qt>

// The control classes whose kind changes how a splitter treats an attached control.
// Canvas covers every custom-drawn control; SmartSplitter is a canvas too.
enum class SplitterControlClass {
    Other,
    Canvas,
    SmartSplitter,
    Listbox,
    EditField,
    StaticText,
    ImageWell,
    PopupMenu,
    CheckBox,
    RadioButton,
    GroupBox,
    PagePanel,
    TabPanel,
    Separator,
    Rectangle,
};

// What the splitter's rules need to know of a control besides its rectangle.
struct SplitterControlTraits {
    SplitterControlClass controlClass = SplitterControlClass::Other;
    // The window edges the control is locked to.
    Qt::Edges locks;
    bool MultiLine = false;
    bool ScrollBarVertical = false;
    bool ScrollBarHorizontal = false;
    // For a SmartSplitter: its own shape is narrower than tall.
    bool splitterShapeVertical = false;
};
