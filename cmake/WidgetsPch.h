// The headers that nearly every unit of the widget libraries parses: Qt Widgets' common classes and the
// standard containers. Compiled once and reused by those libraries, so a unit no longer spends most of
// its compile time reading them again. Only what is used widely belongs here; a unit still includes
// what it uses itself.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
