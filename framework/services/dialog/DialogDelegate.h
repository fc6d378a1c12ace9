#ifndef ZQUTIL_DIALOGDELEGATE_H
#define ZQUTIL_DIALOGDELEGATE_H

#include <string>

namespace zqutil {

/// Hears the buttons pressed on the dialog service's dialogs.
class DialogDelegate {
 public:
  /// Button codes.
  enum Button {
    /// Privacy policy, rate now.
    kPositiveButton = 0,
    /// Back, later.
    kCancelButton = 1,
  };

  virtual ~DialogDelegate() = default;
  virtual void onDialogButtonPressed(const std::string& moduleId, int button) = 0;
};

}  // namespace zqutil

#endif
