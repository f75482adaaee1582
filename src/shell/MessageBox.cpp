/*
 * Routes every message and question either to a test sink or to a QMessageBox opened with open(),
 * which returns at once. Closures and answers reach the caller later through callbacks. The sink
 * lives in one function-local static, so setSink affects all later calls. Each box deletes itself
 * when closed, and every shown text is also written to stderr.
 */
#include "MessageBox.h"

#include <QMessageBox>
#include <QWidget>

#include <cstdio>

namespace MessageBox
{

namespace
{

Sink& sink()
{
    // Built on first use, so calls made during static initialisation still find it.
    static Sink instance;
    return instance;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    // None, and any value outside the enum, fall back to NoIcon.
    return QMessageBox::NoIcon;
}

// A copy for the session's log: a program started at login or from a menu leaves no other trace of
// what went wrong once the box is closed.
void log(const QString& text)
{
    // qPrintable's buffer lives only for this statement, which is enough for fprintf.
    std::fprintf(stderr, "Nimbrel: %s\n", qPrintable(text));
}

QMessageBox* openBox(QWidget* parent, const QString& text, Icon icon, const std::function<void()>& closed)
{
    log(text);
    auto* box = new QMessageBox(toQt(icon), QStringLiteral("Nimbrel"), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (closed)
        QObject::connect(box, &QMessageBox::finished, box, [closed] { closed(); });
    box->open();
    return box;
}

} // namespace

void show(QWidget* parent, const QString& text, Icon icon, const std::function<void()>& closed)
{
    if (sink()) {
        // A sink's return value means nothing for messages, and closed runs at once rather than
        // later.
        sink()(text, icon);
        if (closed)
            closed();
        return;
    }
    openBox(parent, text, icon, closed);
}

void showInPlace(QWidget* parent, const QString& text, Icon icon)
{
    const QString name = QStringLiteral("nimbrel-message-in-place");
    // Only direct children of parent carrying the fixed name are reused. With a sink installed, or
    // with no parent, the lookup is skipped, so a null parent opens a new box on every call.
    auto* open = parent && !sink() ? parent->findChild<QMessageBox*>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!open) {
        if (sink())
            sink()(text, icon);
        else
            openBox(parent, text, icon, {})->setObjectName(name);
        return;
    }
    // A reused box still logs the new text, then changes its icon and text in place.
    log(text);
    open->setIcon(toQt(icon));
    open->setText(text);
}

void ask(QWidget* parent, const QString& text, const std::function<void(bool yes)>& answered)
{
    if (sink()) {
        answered(sink()(text, Icon::Question));
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Nimbrel"), text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default, so pressing Enter without choosing answers no.
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box,
                     [answered](int result) { answered(result == QMessageBox::Yes); });
    box->open();
}

void setSink(Sink newSink)
{
    // Moving in an empty function makes sink() test false, so later calls open boxes again.
    sink() = std::move(newSink);
}

} // namespace MessageBox
