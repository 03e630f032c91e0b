/* The prompts of the data manager: what a driver or a dialog library needs to reach the user,
 * without the rest of the data manager's interface (NvDtMgr.h).
 *
 * The data manager uses no GUI toolkit. The host program registers a provider of prompts; the
 * data manager's dialogs, NvDialog and the drivers reach the user only through it. Each prompt
 * returns nonzero when the user confirmed, with the answer in the buffer (cut to size - 1 bytes,
 * terminated), and 0 on cancel with the buffer unchanged. owner is the host's window or null. */
#ifndef NV_PROMPTS_H
#define NV_PROMPTS_H

#ifdef __cplusplus
extern "C" {
#endif

#define NV_PROMPTS_API __attribute__((visibility("default")))

/* The forms of the path prompt. */
enum NvPathForm {
  NV_PATH_EXISTING_FILE = 0, /* a file that exists */
  NV_PATH_FOLDER = 1,        /* a folder that exists */
  NV_PATH_NEW_FILE = 2       /* a file that exists or a new name in an existing folder */
};

typedef struct NvPromptProvider {
  void* context; /* passed back to every function */
  /* Choose one of count names; the buffer holds the initial choice on entry. */
  int (*chooseName)(void* context, void* owner, const char* caption, const char* const* names, int count, char* choice,
                    int size);
  /* Choose a path of the given form (an NvPathForm). filter is in the form
   * "Description (*.ext)|*.ext||" or null; the buffer holds the initial path on entry. */
  int (*openPath)(void* context, void* owner, const char* caption, const char* filter, int form, char* path, int size);
  /* Ask for a line of text; the buffer holds the initial text on entry. */
  int (*getString)(void* context, void* owner, const char* caption, const char* prompt, char* text, int size);
  /* Ask for a user name and a password (not echoed) in one dialog; the buffers hold the initial
   * texts on entry. Both answers are given back together, or neither. */
  int (*getLogin)(void* context, void* owner, const char* caption, const char* prompt, const char* userLabel,
                  const char* passwordLabel, char* user, int userSize, char* password, int passwordSize);
  /* Tell the user something (why an answer was refused); no answer. */
  void (*notice)(void* context, void* owner, const char* caption, const char* text);
} NvPromptProvider;

/* Registers the host's provider (copied; any function may be null). Null removes it. */
NV_PROMPTS_API void NvSetPromptProvider(const NvPromptProvider* provider);
/* While held (nonzero), every prompt answers cancel and no notice is shown, the provider staying
 * registered: for work that must not stop to ask, such as looking over the servers at a start.
 * Returns the previous hold. */
NV_PROMPTS_API int NvHoldPrompts(int hold);
/* The prompts, through the registered provider; 0 (cancel) when there is none or the provider
 * lacks that prompt. A choice outside the offered names counts as a cancel. */
NV_PROMPTS_API int NvPromptChooseName(void* owner, const char* caption, const char* const* names, int count,
                                      char* choice, int size);
NV_PROMPTS_API int NvPromptOpenPath(void* owner, const char* caption, const char* filter, int form, char* path,
                                    int size);
NV_PROMPTS_API int NvPromptString(void* owner, const char* caption, const char* prompt, char* text, int size);
/* Both buffers must hold at least one byte; on cancel neither changes. */
NV_PROMPTS_API int NvPromptLogin(void* owner, const char* caption, const char* prompt, const char* userLabel,
                                 const char* passwordLabel, char* user, int userSize, char* password, int passwordSize);
/* Shows text to the user; nothing when there is no provider or it has no notices. */
NV_PROMPTS_API void NvPromptNotice(void* owner, const char* caption, const char* text);

#ifdef __cplusplus
}
#endif

#endif /* NV_PROMPTS_H */
