#include "support/system_call_gate.h"

#include <asm/termbits.h>  // termios2, for the size in TCSETS2
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace test_support {
namespace {

constexpr uint32_t call_number = offsetof(seccomp_data, nr);
constexpr uint32_t first_argument = offsetof(seccomp_data, args);
constexpr uint32_t second_low = first_argument + sizeof(uint64_t);
constexpr uint32_t second_high = second_low + sizeof(uint32_t);

// Where a comparison leads: past `skip` rules, or to one of the two endings.
struct go {
  enum { on, hold, allow } to = on;
  uint8_t skip = 0;
};
constexpr go next{};
constexpr go hold{go::hold};
constexpr go allow{go::allow};

// A filter program whose jumps to its endings are resolved once it is complete.
class rule_list {
 public:
  void load(uint32_t offset) { rules_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); }
  // Compares the loaded word with `value`.
  void compare(uint32_t value, go equal, go different) {
    jumps_.push_back({rules_.size(), equal, different});
    rules_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 0));
  }
  std::vector<sock_filter> finished() {
    const size_t allow_at = rules_.size();
    rules_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    rules_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    for (const jump& item : jumps_) {
      const auto offset = [&](go target) {
        if (target.to == go::on) return target.skip;
        const size_t ending = target.to == go::allow ? allow_at : allow_at + 1;
        return static_cast<uint8_t>(ending - item.at - 1);
      };
      rules_[item.at].jt = offset(item.equal);
      rules_[item.at].jf = offset(item.different);
    }
    return rules_;
  }

 private:
  struct jump {
    size_t at;
    go equal, different;
  };
  std::vector<sock_filter> rules_;
  std::vector<jump> jumps_;
};

// Only system call numbers and the first two arguments are looked at: enough for
// a test, which runs native code only.
std::vector<sock_filter> holding_rules(int watched_signal) {
  rule_list rules;
  rules.load(call_number);
  for (uint32_t number :
       std::initializer_list<uint32_t>{SYS_write, SYS_rt_sigprocmask, SYS_sigaltstack}) {
    rules.compare(number, hold, next);
  }
  // rt_sigaction of the watched signal with a new action: its second
  // argument, a pointer, is not null. Else on to the ioctl, 6 rules on.
  rules.compare(SYS_rt_sigaction, next, go{go::on, 6});
  rules.load(first_argument);
  rules.compare(static_cast<uint32_t>(watched_signal), next, allow);
  rules.load(second_low);
  rules.compare(0, next, hold);
  rules.load(second_high);
  rules.compare(0, allow, hold);
  // The call number is still loaded here.
  rules.compare(SYS_ioctl, next, allow);
  rules.load(second_low);
  for (uint32_t request :
       std::initializer_list<uint32_t>{TCSETS, TCSETSW, TCSETSF, TCSETS2, TCSETSW2, TCSETSF2}) {
    rules.compare(request, hold, next);
  }
  return rules.finished();
}

}  // namespace

bool hold_system_calls(int channel, int watched_signal) {
  std::vector<sock_filter> rules = holding_rules(watched_signal);
  sock_fprog program{static_cast<unsigned short>(rules.size()), rules.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  const long listener =
      syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
  if (listener < 0) return false;
  const int descriptor = static_cast<int>(listener);
  char control[CMSG_SPACE(sizeof(int))] = {};
  char byte = 0;
  iovec content{&byte, 1};
  msghdr message{};
  message.msg_iov = &content;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
  const bool sent = sendmsg(channel, &message, 0) == 1;
  close(descriptor);
  return sent;
}

system_call_gate::system_call_gate(int channel) {
  char control[CMSG_SPACE(sizeof(int))] = {};
  char byte = 0;
  iovec content{&byte, 1};
  msghdr message{};
  message.msg_iov = &content;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  if (recvmsg(channel, &message, MSG_CMSG_CLOEXEC) != 1) return;
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return;
  std::memcpy(&listener_, CMSG_DATA(header), sizeof(int));
}

system_call_gate::~system_call_gate() {
  if (listener_ >= 0) close(listener_);
}

bool system_call_gate::take_call() {
  // The kernel may know a longer record than these headers do.
  seccomp_notif_sizes sizes{};
  if (syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) return false;
  std::vector<unsigned char> record(std::max<size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
  if (ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, record.data()) != 0) return false;
  seccomp_notif call{};
  std::memcpy(&call, record.data(), sizeof call);
  taken_id_ = call.id;
  return true;
}

bool system_call_gate::still_held() const {
  unsigned long long id = taken_id_;
  return ioctl(listener_, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) == 0;
}

void system_call_gate::let_go() {
  seccomp_notif_sizes sizes{};
  if (syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) return;
  std::vector<unsigned char> record(
      std::max<size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
  seccomp_notif_resp answer{};
  answer.id = taken_id_;
  answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
  std::memcpy(record.data(), &answer, sizeof answer);
  // Fails when the caller was interrupted meanwhile, by the signal the test sent.
  ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, record.data());
}

}  // namespace test_support
