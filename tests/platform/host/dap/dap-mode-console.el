;;; dap-mode-console.el --- the Immediate console through Emacs dap-mode, headless  -*- lexical-binding: t -*-
;;
;; emacs --batch -l dap-mode-console.el MACROHOST SCRATCH-FOLDER
;;
;; A person at dap-mode's REPL buffer: a stop at a breakpoint, lines typed into the REPL
;; (an expression calling the script's function, an assignment, a refused declaration,
;; a statement that prints), the REPL's completion of a name, a value set in the locals as
;; the locals view sets it, and on to the end. Each thing seen is printed as a line; the
;; caller compares them. Exit status 1 when a step does not happen in time.

(dolist (dir (file-expand-wildcards "/usr/share/emacs/site-lisp/elpa/*"))
  (add-to-list 'load-path dir))
(setq inhibit-message t)
(let ((scratch (file-name-as-directory (nth 1 command-line-args-left))))
  (setq user-emacs-directory scratch
        dap-breakpoints-file (concat scratch "breakpoints"))
  (when (file-exists-p dap-breakpoints-file) (delete-file dap-breakpoints-file)))
(require 'dap-mode)
(require 'dap-ui)

(defvar session-macrohost (nth 0 command-line-args-left))
(defvar session-program (concat user-emacs-directory "console.bas"))
(defvar session-events nil "The events of the session, the newest first.")

(defun session-say (format-string &rest args)
  (princ (concat (apply #'format format-string args) "\n")))

(defun session-fail (what)
  (session-say "FAILED: %s" what)
  (kill-emacs 1))

(advice-add 'dap--on-event :before (lambda (_session event) (push event session-events)))

(defun session-wait (test what &optional seconds)
  "Waits until TEST answers non-nil; answers it."
  (let ((deadline (+ (float-time) (or seconds 30))) found)
    (while (and (not (setq found (funcall test))) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (or found (session-fail what))))

(defun session-await (event-type)
  "Waits for the next EVENT-TYPE event not yet seen; answers its body."
  (let ((found (session-wait
                (lambda () (seq-find (lambda (event) (and (equal (gethash "event" event) event-type)
                                                          (not (gethash "seen" event))))
                                     (reverse session-events)))
                (format "no %s event" event-type))))
    (puthash "seen" t found)
    (gethash "body" found)))

(defun session-printed ()
  "The output events' text not yet seen, joined."
  (mapconcat (lambda (event) (puthash "seen" t event) (gethash "output" (gethash "body" event)))
             (seq-filter (lambda (event) (and (equal (gethash "event" event) "output") (not (gethash "seen" event))))
                         (reverse session-events))
             ""))

(defun session-repl (input)
  "Types INPUT into the REPL buffer as a person does; answers the line the REPL showed."
  (with-current-buffer (get-buffer dap-ui--repl-buffer)
    (goto-char (point-max))
    (let ((start (point)))
      (insert input)
      (comint-send-input)
      (session-wait (lambda () (save-excursion
                                 (goto-char start)
                                 (re-search-forward (concat "\n\\(.*\\)\n" (regexp-quote dap-ui-repl-prompt)) nil t)))
                    (format "no answer to %s" input))
      (match-string-no-properties 1))))

(defun session-locals-reference (session)
  (gethash "variablesReference" (car (gethash "scopes" (dap-request session "scopes" :frameId 1)))))

(defun session-locals (session)
  (mapconcat (lambda (variable) (format "%s=%s" (gethash "name" variable) (gethash "value" variable)))
             (gethash "variables" (dap-request session "variables" :variablesReference (session-locals-reference session)))
             " "))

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
(goto-char (point-min))
(forward-line 1)
(dap-breakpoint-add)

(dap-debug (list :type "macrohost" :request "launch" :name "console" :program session-program :answer "ok"))
(let ((session (dap--cur-session)))
  (unless session (session-fail "no session"))
  (session-say "stopped %s" (gethash "reason" (session-await "stopped")))
  (session-wait (lambda () (dap--debug-session-active-frame session)) "no active frame")
  (dap-ui-repl)
  (session-say "repl Square(x + 2): %s" (session-repl "Square(x + 2)"))
  (session-say "repl Dim y: %s" (session-repl "Dim y As Long"))
  (session-repl "Debug.Print \"x is\"; x")
  (session-wait (lambda () (let ((printed (session-printed))) (and (not (string-empty-p printed)) (session-say "printed %s" (string-trim printed)))))
                "no output")
  ;; The REPL's own completion of what is typed so far.
  (with-current-buffer (get-buffer dap-ui--repl-buffer)
    (goto-char (point-max))
    (insert "Squ")
    (let* ((async (cdr (dap-ui-repl--calculate-candidates))) labels)
      (funcall async (lambda (candidates) (setq labels (or candidates '("none")))))
      (session-wait (lambda () labels) "no completions")
      (session-say "completions %s" (mapconcat #'substring-no-properties labels " "))
      (delete-char -3)))
  ;; A value set as the locals view sets it.
  (let ((set (dap-request session "setVariable" :variablesReference (session-locals-reference session)
                          :name "x" :value "3")))
    (session-say "set x: %s" (gethash "value" set)))
  (session-say "locals %s" (session-locals session))
  (with-current-buffer (find-buffer-visiting session-program)
    (goto-char (point-min))
    (forward-line 1)
    (call-interactively #'dap-breakpoint-delete))
  (dap-continue session 1)
  (session-say "exited %s" (gethash "exitCode" (session-await "exited")))
  (session-say "printed %s" (string-trim (session-printed)))
  (when (dap--session-running session) (dap-disconnect session)))
(kill-emacs 0)
