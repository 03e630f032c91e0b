/* NvDialog: the name and login prompts of the drivers, shown by the host program through the
 * prompt provider it registered with the data manager (NvDtMgr.h). */
#ifndef NV_DIALOG_H
#define NV_DIALOG_H

#ifdef __cplusplus
extern "C" {
#endif

/* Asks for a line of text; the buffer holds the initial text. Nonzero when confirmed with the
 * answer in the buffer (cut to size - 1 bytes); 0 on cancel or without a provider, buffer unchanged. */
__attribute__((visibility("default"))) int GetStringDlg(void* owner, const char* caption,
                                                        const char* prompt, char* text, int size);
/* The same for a password, which is not echoed. */
__attribute__((visibility("default"))) int GetPasswordDlg(void* owner, const char* caption,
                                                          const char* prompt, char* text, int size);

#ifdef __cplusplus
}
#endif

#endif /* NV_DIALOG_H */
