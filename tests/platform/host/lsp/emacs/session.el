;;; session.el --- the language server through Emacs's eglot, in batch  -*- lexical-binding: t -*-
;; The server started as eglot starts it, the module with an error opened, its diagnostic
;; at the error's range, a host function completed, a definition found, a variable renamed,
;; the Run and Debug lenses, and a definition in another module of a project. Run with
;; MACROHOST (the program), LSP_FILE (the module) and LSP_PROJECT_FILE (fixtures/project/App.bas)
;; in the environment:
;;   emacs --batch -Q -l session.el
;; Debian keeps eglot among the packages of site-lisp/elpa, which -Q leaves unloaded.
(require 'package)
(add-to-list 'package-directory-list "/usr/share/emacs/site-lisp/elpa")
(package-initialize)
(require 'eglot)
(require 'cl-lib)

(defvar session-failures nil)
(defun session-check (ok what) (unless ok (push what session-failures)))
(defvar session-diagnostics nil)
(cl-defmethod eglot-handle-notification :before
  (_server (_method (eql textDocument/publishDiagnostics)) &key diagnostics &allow-other-keys)
  (setq session-diagnostics diagnostics))

(define-derived-mode macro-basic-mode prog-mode "Basic")
(setq eglot-sync-connect t eglot-autoshutdown nil)
(find-file (getenv "LSP_FILE"))
(macro-basic-mode)
(eglot '(macro-basic-mode) (cons 'transient default-directory) 'eglot-lsp-server
       (list (getenv "MACROHOST") "lsp") "basic")
(defun session-wait (condition)
  "Waits for the server until CONDITION holds, 10 seconds at most."
  (let ((turns 0))
    (while (and (not (funcall condition)) (< turns 200))
      (accept-process-output nil 0.05)
      (setq turns (1+ turns)))))

;; The error: line 9 (1-based) reads "    Print 10 / (divisor": the ")" is missing at its end.
(session-wait (lambda () session-diagnostics))
(let ((errors (cl-remove-if-not (lambda (d) (eql (plist-get d :severity) 1)) (append session-diagnostics nil))))
  (session-check (= (length errors) 1) (format "one compile error, got %S" session-diagnostics))
  (when errors
    (let ((start (plist-get (plist-get (car errors) :range) :start)))
      (session-check (and (eql (plist-get start :line) 8) (eql (plist-get start :character) 23))
                     (format "the error at 8:23, got %S" start)))))

(defun session-at (line character)
  (goto-char (point-min))
  (forward-line line)
  (forward-char character)
  (eglot--TextDocumentPositionParams))
(defun session-request (method params)
  (condition-case err (jsonrpc-request (eglot-current-server) method params)
    (error (session-check nil (format "%s answered: %S" method err)) nil)))

;; Completion of "ShowI" typed at the start of line 8 (0-based 7).
(goto-char (point-min))
(forward-line 7)
(insert "    ShowI\n")
(eglot--signal-textDocument/didChange)
(let* ((answer (session-request :textDocument/completion (session-at 7 9)))
       (items (append (if (vectorp answer) answer (plist-get answer :items)) nil))
       (show (cl-find "ShowInfo" items :key (lambda (i) (plist-get i :label)) :test #'equal)))
  (session-check show "ShowInfo completed")
  (session-check (and show (string-match-p "ByVal S\\$" (or (plist-get show :detail) ""))) "its parameters shown"))
(goto-char (point-min))
(forward-line 7)
(delete-region (point) (line-beginning-position 2))
(eglot--signal-textDocument/didChange)

;; Definition of divisor from its use on line 8 (0-based 7): "    divisor = 0".
(let* ((answer (session-request :textDocument/definition (session-at 7 6)))
       (location (if (vectorp answer) (aref answer 0) answer))
       (start (plist-get (plist-get location :range) :start)))
  (session-check (and (eql (plist-get start :line) 5) (eql (plist-get start :character) 8))
                 (format "divisor is declared at 5:8, got %S" answer)))

;; Rename divisor to parts, applied by eglot.
(session-at 7 6)
(eglot-rename "parts")
(let ((text (buffer-substring-no-properties (point-min) (point-max))))
  (session-check (and (= (cl-count-if (lambda (_) t) (split-string text "parts" )) 4) (not (string-match-p "divisor" text)))
                 (format "three uses renamed:\n%s" text)))
(session-check (condition-case nil
                   (progn (jsonrpc-request (eglot-current-server) :textDocument/rename
                                           (append (session-at 7 6) '(:newName "Main")))
                          nil)
                 (jsonrpc-error t))
               "renaming onto Main is refused")

;; Lenses: "Run" and "Debug" on Main (line 4), commands of the editor package.
(let* ((lenses (append (session-request :textDocument/codeLens (list :textDocument (eglot--TextDocumentIdentifier))) nil))
       (titles (mapcar (lambda (l) (plist-get (plist-get l :command) :title)) lenses))
       (run (cl-find "Run" lenses :key (lambda (l) (plist-get (plist-get l :command) :title)) :test #'equal)))
  (session-check (and (member "Run" titles) (member "Debug" titles)) (format "Run and Debug lenses, got %S" lenses))
  (session-check (and run (eql (plist-get (plist-get (plist-get run :range) :start) :line) 4)
                      (equal (plist-get (plist-get run :command) :command) "macrobasic.run"))
                 (format "the Run lens on Main's line, got %S" run)))

;; A definition in another module of a project: App.bas calls Twice, a Public function of
;; Tools.bas beside it (both start with their module's header), which is not open. The
;; project's folder is a project of its own to eglot: a second server.
(when (getenv "LSP_PROJECT_FILE")
  (find-file (getenv "LSP_PROJECT_FILE"))
  (macro-basic-mode)
  (eglot '(macro-basic-mode) (cons 'transient default-directory) 'eglot-lsp-server
         (list (getenv "MACROHOST") "lsp") "basic")
  (let* ((answer (session-request :textDocument/definition (session-at 3 11)))
         (location (if (vectorp answer) (aref answer 0) answer))
         (start (plist-get (plist-get location :range) :start)))
    (session-check (and (string-match-p "/Tools\\.bas\\'" (or (plist-get location :uri) ""))
                        (eql (plist-get start :line) 2) (eql (plist-get start :character) 16))
                   (format "Twice is declared in Tools.bas at 2:16, got %S" answer))))

(princ (if session-failures
           (format "emacs session failed:\n  %s\n" (mapconcat #'identity (reverse session-failures) "\n  "))
         "emacs session: ok\n"))
(kill-emacs (if session-failures 1 0))
