;;; dap-mode-execution.el --- set next statement, restart frame and function breakpoints through Emacs dap-mode, headless  -*- lexical-binding: t -*-
;;
;; emacs --batch -l dap-mode-execution.el MACROHOST SCRATCH-FOLDER
;;
;; Through the real client: a function breakpoint on Square (dap-mode has no command of
;; its own for one: its request is sent as the client sends any), the stop on entry, a
;; goto target and the goto to Square's End Function, the caller restarted with the
;; client's dap-restart-frame, a run to cursor (a breakpoint for the run), and the end. Each thing seen is printed as a line; the
;; caller compares them. Exit status 1 when a step does not happen in time.

(dolist (dir (file-expand-wildcards "/usr/share/emacs/site-lisp/elpa/*"))
  (add-to-list 'load-path dir))
(setq inhibit-message t)
(let ((scratch (file-name-as-directory (nth 1 command-line-args-left))))
  (setq user-emacs-directory scratch
        dap-breakpoints-file (concat scratch "breakpoints"))
  (when (file-exists-p dap-breakpoints-file) (delete-file dap-breakpoints-file)))
(require 'dap-mode)

(defvar session-macrohost (nth 0 command-line-args-left))
(defvar session-program (concat user-emacs-directory "moving.bas"))
(defvar session-events nil "The events of the session, the newest first.")

(defun session-say (format-string &rest args)
  (princ (concat (apply #'format format-string args) "\n")))

(defun session-fail (what)
  (session-say "FAILED: %s" what)
  (kill-emacs 1))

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

(with-temp-file session-program
  (insert "Function Square(x As Long) As Long\n"
          "    Square = x * x\n"
          "End Function\n"
          "\n"
          "Sub Main\n"
          "    Dim total As Long\n"
          "    Dim count As Long\n"
          "    For count = 1 To 3\n"
          "        total = total + Square(count)\n"
          "    Next count\n"
          "    Print \"total\"; total\n"
          "End Sub\n"))

(dap-register-debug-provider
 "macrohost"
 (lambda (configuration)
   (plist-put configuration :dap-server-path (list session-macrohost "dap"))))

(find-file session-program)
(dap-debug (list :type "macrohost" :request "launch" :name "moving" :program session-program :answer "ok"
                 :stopOnEntry t))
(let ((session (dap--cur-session)))
  (unless session (session-fail "no session"))
  (session-say "stopped %s" (gethash "reason" (session-await "stopped")))
  (let* ((body (dap-request session "setFunctionBreakpoints"
                            :breakpoints (vector (list :name "Square" :condition "x = 2") (list :name "Cube"))))
         (answers (gethash "breakpoints" body)))
    (session-say "function breakpoints %s"
                 (mapconcat (lambda (answer) (if (gethash "verified" answer)
                                                 (format "line %s" (gethash "line" answer))
                                               (gethash "message" answer)))
                            answers ", ")))
  (dap-continue session 1)
  (session-say "stopped %s" (gethash "reason" (session-await "stopped")))
  (session-say "stack %s" (session-stack session))
  (let* ((targets (gethash "targets" (dap-request session "gotoTargets"
                                                  :source (list :path session-program) :line 3)))
         (target (elt targets 0)))
    (session-say "goto target line %s" (gethash "line" target))
    (dap-request session "goto" :threadId 1 :targetId (gethash "id" target)))
  (session-say "stopped %s" (gethash "reason" (session-await "stopped")))
  (session-say "stack %s" (session-stack session))
  (session-say "x = %s" (gethash "result" (dap-request session "evaluate" :expression "x" :frameId 1)))
  ;; The caller's frame chosen, as a person clicks it, and restarted.
  (let ((frames (gethash "stackFrames" (dap-request session "stackTrace" :threadId 1))))
    (setf (dap--debug-session-active-frame session) (elt frames 1))
    (dap-restart-frame session (gethash "id" (elt frames 1))))
  (session-say "stopped %s" (gethash "reason" (session-await "stopped")))
  (session-say "stack %s" (session-stack session))
  (dap-request session "setFunctionBreakpoints" :breakpoints [])
  ;; Run to cursor as clients do it: a breakpoint set for the run and taken away after it.
  (dap-request session "setBreakpoints" :source (list :path session-program) :breakpoints (vector (list :line 11)))
  (dap-continue session 1)
  (session-say "stopped %s" (gethash "reason" (session-await "stopped")))
  (session-say "stack %s" (session-stack session))
  (dap-request session "setBreakpoints" :source (list :path session-program) :breakpoints [])
  (dap-continue session 1)
  (session-say "exited %s" (gethash "exitCode" (session-await "exited")))
  (when (dap--session-running session) (dap-disconnect session))
  (let ((deadline (+ (float-time) 10)))
    (while (and (process-live-p (dap--debug-session-proc session)) (< (float-time) deadline))
      (accept-process-output nil 0.05)))
  (session-say "adapter %s" (if (process-live-p (dap--debug-session-proc session)) "still running" "ended")))
(kill-emacs 0)
