// Editable combo boxes that keep what the user types: the box's list offers its entries, but only
// an entry the user picks from it is ever written into the box.
#pragma once

class QComboBox;

namespace rs {

// Takes the toolkit's completion off an editable combo box. The toolkit gives every editable box
// one that writes the rest of the first list entry beginning with the typed text into the box and
// leaves it there when the box loses the focus ("%name%" typed becomes "%name%-1"), and that matches
// the text to an entry regardless of case when the user presses Enter or leaves the box ("%NAME%"
// becomes "%name%"). Without it the box keeps exactly what was typed, and a typed text that equals
// an entry exactly still selects it. The toolkit makes a new completion each time a box becomes
// editable, so this is called after every change to editable. A box that is not editable is left
// as it is.
void KeepWhatIsTyped(QComboBox* combo);

} // namespace rs
