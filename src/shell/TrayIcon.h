#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class QWidget;

// The main window's icon in the notification area, from load to unload. A click shows or hides the window,
// a double click restores and shows it; the right button opens the menu the window fills. The tooltip and a
// dot on the picture say the program's state. Where the desktop has no notification area the window simply
// stays on the task bar.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    enum Code { Nothing = 0, Restored = 1, RightPress = 2, Hidden = 3 };
    // What the icon shows of the program: a dot on its picture, green, grey or red.
    enum class State { Monitoring, Stopped, Problem };

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void AddTrayIcon(const QIcon& icon, const QString& tip, QWidget* form);
    void RemoveTrayIcon();
    bool isShown() const;

    // What an activation of the icon means for the window; the window is restored for a double click.
    int TrayCallback(QSystemTrayIcon::ActivationReason reason);
    // The icon's right-click menu, which the window fills.
    QMenu& menu() { return m_menu; }
    void setState(State state, const QString& toolTip);
    QString toolTip() const { return m_toolTip; }

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu m_menu;
    QIcon m_picture;
    QString m_toolTip;
    QWidget* m_form = nullptr;
};

// Shows a window without making it modal.
void ShowForm(QWidget* form);
