// Short notices through the desktop's notification service (org.freedesktop.Notifications):
// they go away by themselves and take no focus from the application the user works in.
#pragma once

#include <QDBusConnection>

#include <cstdint>
#include <string>

namespace tarbelo::wayland {

class DesktopNotice {
public:
    explicit DesktopNotice(QDBusConnection bus);

    // Replaces the program's previous notice. False when no notification service answers
    // (none runs): the caller tells the user another way.
    bool Show(const std::string& title, const std::string& text);

private:
    QDBusConnection bus_;
    std::uint32_t shown_ = 0;
};

}  // namespace tarbelo::wayland
