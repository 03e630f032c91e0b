#include "libs/kshell/VQtIdleHook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace {
// Idle passes per wait; the work of later counts is optional.
constexpr long kMaxIdleCount = 16;
}  // namespace

VQtIdleHook::VQtIdleHook(std::function<bool(long)> idle, QObject* parent) : QObject(parent), idle_(std::move(idle)) {
  if (auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &VQtIdleHook::RunIdle);
}

void VQtIdleHook::RunIdle() {
  if (running_ || !idle_) return;  // idle work that runs a nested loop does not start another pass
  running_ = true;
  try {
    for (long count = 0; count < kMaxIdleCount && idle_(count); ++count) {
    }
  } catch (...) {
    // Idle work is retried on the next pass; nothing may leave through the event loop.
  }
  running_ = false;
}
