#pragma once

#include <QString>

class CallerIdService;

// What the running Nimbrel answers a later start of either program, and what that start then says.
namespace OtherNimbrel
{

QString windowedAnswer();
// "headless", and the address where other screens take its calls once `loaded` serves NCID.
QString headlessAnswer(const CallerIdService* loaded);
// What the headless program says once it runs: whether, and where, other screens take its calls.
QString headlessStarted(const CallerIdService& core);
// What a start says on `answer`; empty when a windowed start found a windowed Nimbrel, which comes
// forward instead.
QString refusal(const QString& answer, bool headlessStart);

} // namespace OtherNimbrel
