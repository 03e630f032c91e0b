/* NvDialog: the name and login prompts of the drivers, shown by the host program through the
 * prompt provider it registered with the data manager (NvPrompts.h). */
#ifndef NV_DIALOG_H
#define NV_DIALOG_H

#ifdef __cplusplus
extern "C" {
#endif

/* The size of each buffer of GetPasswordDlg, terminator included. */
#define NV_LOGIN_TEXT_SIZE 260

/* Asks for a line of text; the buffer holds the initial text. Nonzero when confirmed with the
 * answer in the buffer (cut to size - 1 bytes); 0 on cancel or without a provider, buffer unchanged. */
__attribute__((visibility("default"))) int GetStringDlg(void* owner, const char* caption, const char* prompt,
                                                        char* text, int size);
/* Asks for a user name and a password (not echoed) in one dialog, under the prompt and beside the
 * two labels. Each buffer holds NV_LOGIN_TEXT_SIZE bytes and its initial text. Nonzero when
 * confirmed with both answers in the buffers; 0 on cancel or without a provider, both unchanged. */
__attribute__((visibility("default"))) int GetPasswordDlg(void* owner, const char* caption, const char* prompt,
                                                          const char* userLabel, const char* passwordLabel, char* user,
                                                          char* password);

#ifdef __cplusplus
}
#endif

#endif /* NV_DIALOG_H */
