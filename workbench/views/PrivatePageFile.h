// The file a description view shows its page from: in a folder of its own below the temporary
// folder, readable by the user only, removed with the view. A predictable name in the shared
// temporary folder would let another user read the page or plant a link in its place.
#pragma once

#include <string>

class PrivatePageFile {
 public:
  // Makes the folder ($TMPDIR or /tmp, then "kestrix-page-XXXXXX", mode 0700); the file is named
  // after the model id and the page index. Path() is empty when the folder cannot be made.
  PrivatePageFile(unsigned long long modelId, int pageIndex);
  // Deletes the file and the folder.
  ~PrivatePageFile();
  PrivatePageFile(const PrivatePageFile&) = delete;
  PrivatePageFile& operator=(const PrivatePageFile&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return folder_; }
  // Replaces the file's contents with text (mode 0600, never through a link); false when it cannot.
  bool Write(const std::string& text) const;

 private:
  std::string folder_;
  std::string path_;
};
