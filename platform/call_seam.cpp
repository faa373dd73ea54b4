// call_seam.cpp - the test seam that makes the n-th window-system call of a kind fail, shared
// by the Linux and the Windows platform layers.
#include "platform/winsys.h"

namespace orvex::win {
namespace {

Call g_failCall = Call::kNone;  // the kind of call that is to fail
int g_failCountdown = 0;        // calls of that kind left until the failing one

}  // namespace

bool InjectedFailure(Call call) {
  if (g_failCall != call) return false;
  if (--g_failCountdown > 0) return false;
  g_failCall = Call::kNone;
  return true;
}

void FailCallForTesting(Call call, int nth) {
  g_failCall = nth > 0 ? call : Call::kNone;
  g_failCountdown = nth;
}

}  // namespace orvex::win
