// The eight languages the program's interface offers, for tests that check every one of them, and a
// check that a window shows each of its texts whole in the language it was built in.
#pragma once

#include "controls/tests/ControlTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace rs::testing {

inline constexpr TScreenshotLanguage kInterfaceLanguages[] = {
    { kLanguageIdEN, "en", Qt::LeftToRight },
    { kLanguageIdDE, "de", Qt::LeftToRight },
    { kLanguageIdES, "es", Qt::LeftToRight },
    { kLanguageIdFR, "fr", Qt::LeftToRight },
    { kLanguageIdPL, "pl", Qt::LeftToRight },
    { kLanguageIdRU, "ru", Qt::LeftToRight },
    { kLanguageIdAR, "ar", Qt::RightToLeft },
    { kLanguageIdZHSIMP, "zh", Qt::LeftToRight },
};

// Every text of the window's shown controls has the room it needs: a wrapping label or button is as
// tall as its text at its width, any other is as wide as its text, a tab as wide as its title, and a
// field's placeholder fits inside the field.
inline void ExpectTextsWhole(QWidget& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            SCOPED_TRACE(label->text().toStdString());
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            else
                EXPECT_GE(label->width(), label->sizeHint().width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
            SCOPED_TRACE(button->text().toStdString());
            if (button->hasHeightForWidth())
                EXPECT_GE(button->height(), button->heightForWidth(button->width()));
            else
                EXPECT_GE(button->width(), button->sizeHint().width());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->placeholderText().isEmpty()) {
            SCOPED_TRACE(edit->placeholderText().toStdString());
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->placeholderText()), edit->width() - 10);
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                EXPECT_GT(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
            }
        }
    }
}

} // namespace rs::testing
