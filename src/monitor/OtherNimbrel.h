#pragma once

#include <QString>

#include <functional>

class CallerIdService;
class SingleInstance;

// What the running Nimbrel answers a later start of either program, and what that start then says.
namespace OtherNimbrel
{

QString windowedAnswer();
// "headless", and the address where other screens take its calls once `loaded` serves NCID.
QString headlessAnswer(const CallerIdService* loaded);
// What the headless program says once it runs with `answer`: whether, and where, other screens take its
// calls.
QString headlessStarted(const QString& answer);
// What a start says on `answer`; empty when a windowed start found a windowed Nimbrel, which comes
// forward instead.
QString refusal(const QString& answer, bool headlessStart);
// True when this start is the user's one Nimbrel. Otherwise asks the running one who it is once the event
// loop runs, then ends the loop with status 0 when it came forward, or has `refuse` say why this start
// ends (and end the loop).
bool claim(SingleInstance& instance, bool headlessStart, const std::function<void(const QString&)>& refuse);

} // namespace OtherNimbrel
