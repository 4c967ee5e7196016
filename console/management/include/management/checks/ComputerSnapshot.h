#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "management/agentclient/RemotePCInfo.h"
#include "shared/DateTime.h"

namespace dw {

enum ComputerState : int { kDisconnected = 0, kQueued = 1, kConnected = 2, kWorking = 3 };

// What a job needs of its computer record, taken on the thread that owns the record when the job
// is queued: the job never reads the record itself, which the window changes meanwhile.
struct ComputerSnapshot {
  qint32 id = -1;
  QString name;
  QString ipAddress;
  QString macAddress;
  bool anyDayScheme = false;
  bool schemesToSend = false;
  // The week and the job settings the PC is to receive.
  QStringList weekLines;
  QStringList jobLines;
  // A closed day has taken a slot of weekLines.
  bool weekHasClosedDay = false;
  // What the last probe found; the job's probe starts from it.
  PCProbeResults probe;
  // The record's reasons to send at the time of the snapshot (see SchemesGeneration()).
  quint64 schemesGeneration = 0;
  quint64 jobsGeneration = 0;
  // The settings' agent port and time limit when the job was queued.
  AgentLink agent;
};

// What a job found, applied to the record by its owner once the job has ended. A field left unset
// leaves the record's value as it is then.
struct JobResult {
  int state = kDisconnected;
  bool keyRefused = false;
  PCProbeResults probe;
  std::optional<QString> ipAddress;
  std::optional<QString> macAddress;
  std::optional<QString> lastError;
  std::optional<QString> activeSchemeName;
  std::optional<QString> activeSchemeDesc;
  std::optional<DateTime> connected;
  std::optional<DateTime> lastCheck;
  std::optional<bool> installed;
  std::optional<bool> supportsSuspend;
  std::optional<quint32> execState;
  // Set outright (an installation asks for the week to be sent).
  std::optional<bool> schemesToSend;
  // The PC answered: the record is written back even when nothing else changed.
  bool responded = false;
  // It did not answer the probe; asleep since then when its power events end in a sleep by its
  // power task.
  bool notResponding = false;
  DateTime asleepSince = 0;
  // The week and the jobs of the snapshot reached the agent.
  bool schemesSent = false;
  bool jobsSent = false;
};

}  // namespace dw
