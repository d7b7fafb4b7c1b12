// Editable combo boxes without the toolkit's completion; see KVLEditableBoxes.h.
#include "foundation/KVLEditableBoxes.h"

#include <QComboBox>

namespace rs {

void KeepWhatIsTyped(QComboBox* combo)
{
    if (combo == nullptr || !combo->isEditable())
        return;
    combo->setCompleter(nullptr);
}

} // namespace rs
