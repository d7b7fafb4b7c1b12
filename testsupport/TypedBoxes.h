// Typing into an editable combo box as a user does, for widget tests that check that a box keeps
// exactly what was typed: the texts a user is likely to type that its list would complete (every
// beginning of every entry, and the pattern beginnings "%", "%name", "%name%"), typed key by key and
// left with Tab or Enter.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace rs::testing {

// Every beginning of every entry of the box, shorter than the entry, and the beginnings of the name
// pattern, each once, in a stable order.
inline QStringList TypedBeginnings(const QComboBox& combo)
{
    QStringList texts { QStringLiteral("%"), QStringLiteral("%name"), QStringLiteral("%name%") };
    for (int i = 0; i < combo.count(); ++i) {
        const QString item = combo.itemText(i);
        for (qsizetype length = 1; length < item.size(); ++length)
            texts << item.left(length);
    }
    texts.removeDuplicates();
    return texts;
}

// Types the text into the line edit key by key, the edit having the focus in its active window,
// leaves it with the key (Tab moves the focus on, Enter confirms), and gives what the edit then
// holds. The window must hold another widget that takes the focus by Tab.
inline QString TypeAndLeave(QLineEdit& editor, const QString& text, Qt::Key leaveKey = Qt::Key_Tab)
{
    QApplication::setActiveWindow(editor.window());
    editor.setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return editor.hasFocus(); }))
        return QStringLiteral("<no focus>");
    editor.clear();
    QTest::keyClicks(&editor, text);
    QTest::keyClick(&editor, leaveKey);
    if (leaveKey == Qt::Key_Tab && !QTest::qWaitFor([&] { return !editor.hasFocus(); }))
        return QStringLiteral("<focus kept>");
    return editor.text();
}

// The same for an editable combo box, typed into its line edit.
inline QString TypeAndLeave(QComboBox& combo, const QString& text, Qt::Key leaveKey = Qt::Key_Tab)
{
    QLineEdit* editor = combo.lineEdit();
    if (editor == nullptr)
        return QStringLiteral("<not editable>");
    return TypeAndLeave(*editor, text, leaveKey);
}

} // namespace rs::testing
