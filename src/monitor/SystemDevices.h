#pragma once

#include "Clock.h"
#include "HelpViewer.h"
#include "MonitorDevices.h"
#include "SoundPlayer.h"
#include "SpeechEngine.h"
#include "TextViewer.h"

// The real outside things of a running Nimbrel: the system clock, canberra's sound, the desktop's viewers
// and the speech engine the settings name.
struct SystemDevices {
    MonitorDevices devices()
    {
        return {clock, sound, viewer, help,
                [this](const QString& engine) { return makeSpeechEngine(engine, clock); }};
    }

    SystemClock clock;
    CanberraSoundPlayer sound;
    DesktopTextViewer viewer;
    DesktopHelpViewer help;
};
