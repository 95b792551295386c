#pragma once

class QTextDocument;

// The About window's credits mark-up, turned into character formats of a document whose
// text holds it. Each tag is taken out of the text and acts from its place to the end of
// the text: "b" and "/b" set bold on and off, "i" and "/i" italic; "font" sets the size
// given in its first double-quoted value (its leading digits, 0 without them) after
// remembering the size in force there, and "/font" sets the remembered size (0 before any
// "font"). Sizes are in pixels, the unit the windows are laid out in; size 0 stands for the
// document's own size. Names are compared ignoring letter
// case; other tags are only taken out. A "<" without a ">" after it ends the mark-up: it
// and the rest of the text stay as they are.
namespace CreditsMarkup {

void Apply(QTextDocument& document);

} // namespace CreditsMarkup
