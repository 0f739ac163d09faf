#pragma once

class QAbstractButton;
class QString;
class QWidget;

// The designed sizes are those of the forms' own font; a desktop without it draws
// in its own sans serif, whose texts may be wider. A control whose text needs
// more than its designed width grows, and what holds it grows with it.

// The width `button` needs for `caption`: the caption's advance and, for a
// check box or radio item, the indicator and the gap after it; for a push or
// tool button, the style's button margin, within which its frame lies. (A style
// may make every button at least 80 pixels wide; that is its look, not what a
// caption needs.)
int ButtonWidthNeeded(const QAbstractButton& button, const QString& caption);
// The width `control` needs for its own text: a button as above, a label of one
// line as the style measures it, a group box what its items (one below the
// other) need; any other control its width.
int WidthNeeded(const QWidget& control);
// Widens `control` to WidthNeeded, keeping its left edge; returns how much it grew.
int WidenToText(QWidget& control);
