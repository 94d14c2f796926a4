;;; dap-mode-session.el --- macrohost dap driven by Emacs dap-mode, headless  -*- lexical-binding: t -*-
;;
;; emacs --batch -l dap-mode-session.el MACROHOST SCRATCH-FOLDER
;;
;; A person's session, through the real client: a breakpoint set in the buffer, the launch,
;; the stop there with the call stack and the locals, then continue to a run-time error
;; with its call stack, and the end. Each thing seen is printed as a line; the caller
;; compares them. Exit status 1 when a step does not happen in time.

(dolist (dir (file-expand-wildcards "/usr/share/emacs/site-lisp/elpa/*"))
  (add-to-list 'load-path dir))
(setq inhibit-message t)
(let ((scratch (file-name-as-directory (nth 1 command-line-args-left))))
  (setq user-emacs-directory scratch
        dap-breakpoints-file (concat scratch "breakpoints"))
  ;; No breakpoints kept from an earlier session.
  (when (file-exists-p dap-breakpoints-file) (delete-file dap-breakpoints-file)))
(require 'dap-mode)
;; dap-mode reads the exception filters of dap-ui, which a person's Emacs always has loaded.
(require 'dap-ui)

(defvar session-macrohost (nth 0 command-line-args-left))
(defvar session-program (concat user-emacs-directory "squares.bas"))
(defvar session-events nil "The events of the session, the newest first.")

(defun session-say (format-string &rest args)
  (princ (concat (apply #'format format-string args) "\n")))

(defun session-fail (what)
  (session-say "FAILED: %s" what)
  (kill-emacs 1))

;; Every event the client reads, as it dispatches it.
(advice-add 'dap--on-event :before (lambda (_session event) (push event session-events)))

(defun session-await (event-type &optional seconds)
  "Waits for the next EVENT-TYPE event not yet seen; answers its body."
  (let ((deadline (+ (float-time) (or seconds 30)))
        found)
    (while (and (not found) (< (float-time) deadline))
      (setq found (seq-find (lambda (event) (and (equal (gethash "event" event) event-type)
                                                 (not (gethash "seen" event))))
                            (reverse session-events)))
      (unless found (accept-process-output nil 0.05)))
    (unless found (session-fail (format "no %s event" event-type)))
    (puthash "seen" t found)
    (gethash "body" found)))

(defun session-stack (session)
  "The stack as NAME:LINE words."
  (let ((body (dap-request session "stackTrace" :threadId 1)))
    (mapconcat (lambda (frame) (format "%s:%s" (gethash "name" frame) (gethash "line" frame)))
               (gethash "stackFrames" body) " ")))

(defun session-locals (session frame-id)
  "The Locals of a frame as NAME=VALUE words."
  (let* ((scopes (gethash "scopes" (dap-request session "scopes" :frameId frame-id)))
         (reference (gethash "variablesReference" (car scopes)))
         (variables (gethash "variables" (dap-request session "variables" :variablesReference reference))))
    (mapconcat (lambda (variable) (format "%s=%s" (gethash "name" variable) (gethash "value" variable)))
               variables " ")))

(with-temp-file session-program
  (insert "Function Square(x As Long) As Long\n"
          "    Square = x * x\n"
          "End Function\n"
          "\n"
          "Function Ratio(n As Long) As Long\n"
          "    Ratio = 10 / (n - 14)\n"
          "End Function\n"
          "\n"
          "Sub Main\n"
          "    Dim total As Long\n"
          "    Dim count As Long\n"
          "    For count = 1 To 3\n"
          "        total = total + Square(count)\n"
          "    Next count\n"
          "    Print Ratio(total)\n"
          "End Sub\n"))

(dap-register-debug-provider
 "macrohost"
 (lambda (configuration)
   (plist-put configuration :dap-server-path (list session-macrohost "dap"))))

;; The breakpoint as a person sets it: in the buffer, on the line of Square's body.
(find-file session-program)
(goto-char (point-min))
(forward-line 1)
(dap-breakpoint-add)

(dap-debug (list :type "macrohost" :request "launch" :name "squares" :program session-program :answer "ok"))
(let ((session (dap--cur-session)))
  (unless session (session-fail "no session"))
  (let ((stop (session-await "stopped")))
    (session-say "stopped %s" (gethash "reason" stop)))
  (session-say "stack %s" (session-stack session))
  (session-say "locals %s" (session-locals session 1))
  (session-say "caller %s" (session-locals session 2))
  ;; The breakpoint taken out, as a person does, and on to the error.
  (with-current-buffer (find-buffer-visiting session-program)
    (goto-char (point-min))
    (forward-line 1)
    (call-interactively #'dap-breakpoint-delete))
  (dap-continue session 1)
  (let ((stop (session-await "stopped")))
    (session-say "stopped %s: %s" (gethash "reason" stop) (gethash "description" stop)))
  (session-say "stack %s" (session-stack session))
  (session-say "locals %s" (session-locals session 1))
  (session-say "caller %s" (session-locals session 2))
  (dap-continue session 1)
  (session-say "exited %s" (gethash "exitCode" (session-await "exited")))
  ;; The client may have let the adapter go at the end already; else it disconnects.
  (when (dap--session-running session) (dap-disconnect session))
  (let ((deadline (+ (float-time) 10)))
    (while (and (process-live-p (dap--debug-session-proc session)) (< (float-time) deadline))
      (accept-process-output nil 0.05)))
  (session-say "adapter %s" (if (process-live-p (dap--debug-session-proc session)) "still running" "ended")))

;; Then "All errors" on, as a person ticks it: the run stops where an error is raised though
;; an On Error handler takes it, goes on into the handler, and stops again at the error
;; that nobody handles.
(defvar session-handled (concat user-emacs-directory "handled.bas"))
(with-temp-file session-handled
  (insert "Sub Main\n"
          "    On Error GoTo Handler\n"
          "    Err.Raise 13, \"JSON\", \"bad text\"\n"
          "    Exit Sub\n"
          "Handler:\n"
          "    On Error GoTo 0\n"
          "    Print 1 / 0\n"
          "End Sub\n"))
(setq session-events nil)
(setq dap-exception-breakpoints '(("macrohost" . (("all" . t)))))
;; dap-mode sends the exception filters after a file's breakpoints, only when there are
;; some: one on a line the run never reaches.
(find-file session-handled)
(goto-char (point-min))
(forward-line 3)
(dap-breakpoint-add)
(dap-debug (list :type "macrohost" :request "launch" :name "handled" :program session-handled :answer "ok"))
(let ((session (dap--cur-session)))
  (unless session (session-fail "no session"))
  (let ((stop (session-await "stopped")))
    (session-say "stopped %s: %s" (gethash "reason" stop) (gethash "description" stop)))
  (session-say "stack %s" (session-stack session))
  (let ((info (dap-request session "exceptionInfo" :threadId 1)))
    (session-say "exception %s %s" (gethash "exceptionId" info) (gethash "breakMode" info)))
  (dap-continue session 1)
  (let ((stop (session-await "stopped")))
    (session-say "stopped %s: %s" (gethash "reason" stop) (gethash "description" stop)))
  (session-say "stack %s" (session-stack session))
  (dap-continue session 1)
  (session-say "exited %s" (gethash "exitCode" (session-await "exited")))
  (when (dap--session-running session) (dap-disconnect session)))
(kill-emacs 0)
