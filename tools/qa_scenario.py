#!/usr/bin/env python3
"""Runs one QA scenario file against a fresh development server and a headless client.

    tools/qa_scenario.py SCENARIO.json [--bin DIR] [--verbose] [--keep]

The scenario names the server's fixtures, its seed and clock, and a list of steps: console commands
for the client, chosen outcomes queued on the QA bench, operator forms, REST calls as a player and the
player's balance on the server, each with what its answer must hold. The first step whose answer
differs stops the run: the runner prints the step, what was expected and what came, and exits 1. A
file it cannot read exits 2, as does a server or client that does not start. Python's standard
library only, so that it runs wherever the tree builds.
"""

import argparse
import decimal
import http.client
import json
import os
import queue
import re
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

OTP = "123456"
DEFAULT_SEED = 7
# New password hashes at a thousand rounds: the scenario's logins are what it drives, not the
# hashing's cost, and the default costs a second or so per fixtures player on a loaded machine.
HASH_ITERATIONS = "1000"
# How long a command that is not a wait may take to answer, and how much longer than its own
# seconds a wait may.
ANSWER_SECONDS = 30
RETRY_PAUSE = 0.25

STEP_KINDS = ("console", "queue", "operator", "player", "balance")
COMMON_KEYS = ("about", "expect", "within", "save")
KIND_KEYS = {
    "console": (),
    "queue": (),
    "operator": ("form", "status"),
    "player": ("body", "status"),
    "balance": (),
}
SCENARIO_KEYS = ("about", "fixtures", "seed", "clock", "server", "player", "steps")


class ScenarioError(Exception):
    """The scenario file cannot be run as written (exit 2)."""


class StepFailed(Exception):
    """A step's answer is not what the scenario expects (exit 1)."""

    def __init__(self, differences, answer):
        super().__init__("; ".join(differences))
        self.differences = differences
        self.answer = answer


# ---- expectations ----

MISSING = object()


def lookup(value, path):
    """The value at a dotted path ("queryset.0.status"); MISSING when there is none."""
    if path == "":
        return value
    for part in path.split("."):
        if isinstance(value, dict) and part in value:
            value = value[part]
        elif isinstance(value, list) and re.fullmatch(r"-?\d+", part) and -len(value) <= int(part) < len(value):
            value = value[int(part)]
        else:
            return MISSING
    return value


def shown(value):
    if value is MISSING:
        return "nothing"
    return json.dumps(value, ensure_ascii=False)


def same(expected, actual):
    # JSON's true is not the number 1 here, although Python's True == 1.
    if isinstance(expected, bool) or isinstance(actual, bool):
        return type(expected) is type(actual) and expected == actual
    if isinstance(expected, (int, float)) and isinstance(actual, (int, float)):
        return decimal.Decimal(str(expected)) == decimal.Decimal(str(actual))
    return type(expected) is type(actual) and expected == actual


def differences(expected, actual, where=""):
    """What differs between an expectation and an answer, one line each; empty when it holds.

    A dict expects each of its paths to hold (keys with dots reach into the answer); a dict of the
    single key "contains" expects a text holding that substring or a list holding that item; of the
    single key "one of", a value equal to one in its list; of the single key "matches", a text in
    which that regular expression finds a match; any other value expects an equal one (numbers by
    value, 580 and 580.0 alike).
    """
    if isinstance(expected, dict) and set(expected) == {"one of"}:
        if isinstance(expected["one of"], list) and any(same(item, actual) for item in expected["one of"]):
            return []
        return [f"{where or 'answer'}: expected one of {shown(expected['one of'])}, got {shown(actual)}"]
    if isinstance(expected, dict) and set(expected) == {"matches"}:
        if isinstance(actual, str) and isinstance(expected["matches"], str) and re.search(expected["matches"], actual):
            return []
        return [f"{where or 'answer'}: expected it to match {shown(expected['matches'])}, got {shown(actual)}"]
    if isinstance(expected, dict) and set(expected) == {"contains"}:
        wanted = expected["contains"]
        if isinstance(actual, str) and isinstance(wanted, str) and wanted in actual:
            return []
        if isinstance(actual, list) and any(same(wanted, item) for item in actual):
            return []
        return [f"{where or 'answer'}: expected it to contain {shown(wanted)}, got {shown(actual)}"]
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            return [f"{where or 'answer'}: expected an object, got {shown(actual)}"]
        found = []
        for path, wanted in expected.items():
            full = f"{where}.{path}" if where else path
            found += differences(wanted, lookup(actual, path), full)
        return found
    if actual is MISSING or not same(expected, actual):
        return [f"{where or 'answer'}: expected {shown(expected)}, got {shown(actual)}"]
    return []


def substitute(value, saved):
    """${NAME} in the texts of a step, from what earlier steps saved. A text that is one ${NAME}
    and nothing else is the saved value itself, a number staying a number."""
    if isinstance(value, str):
        whole = re.fullmatch(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}", value)
        if whole and whole.group(1) in saved:
            return saved[whole.group(1)]

        def one(match):
            name = match.group(1)
            if name not in saved:
                raise ScenarioError(f"${{{name}}} is used before a step saves it")
            item = saved[name]
            return item if isinstance(item, str) else json.dumps(item)

        return re.sub(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}", one, value)
    if isinstance(value, list):
        return [substitute(item, saved) for item in value]
    if isinstance(value, dict):
        return {key: substitute(item, saved) for key, item in value.items()}
    return value


# ---- the scenario file ----


def load_scenario(path):
    try:
        with open(path, encoding="utf-8") as f:
            scenario = json.load(f)
    except (OSError, ValueError) as error:
        raise ScenarioError(f"cannot read it: {error}")
    if not isinstance(scenario, dict):
        raise ScenarioError("it must hold one JSON object")
    unknown = sorted(set(scenario) - set(SCENARIO_KEYS))
    if unknown:
        raise ScenarioError(f"unknown field {unknown[0]!r} (known: {', '.join(SCENARIO_KEYS)})")
    steps = scenario.get("steps")
    if not isinstance(steps, list) or not steps:
        raise ScenarioError("'steps' must be a list of at least one step")
    for number, step in enumerate(steps, 1):
        check_step(number, step)
    for key in ("seed", "clock"):
        if key in scenario and (type(scenario[key]) is not int or scenario[key] < 1):
            raise ScenarioError(f"'{key}' must be a whole number from 1")
    if "server" in scenario and not (
        isinstance(scenario["server"], list) and all(isinstance(a, str) for a in scenario["server"])
    ):
        raise ScenarioError("'server' must be a list of texts (the server's extra options)")
    player = scenario.get("player")
    if player is not None and not (
        isinstance(player, dict)
        and set(player) == {"mobile", "password"}
        and all(isinstance(v, str) for v in player.values())
    ):
        raise ScenarioError("'player' must be an object of 'mobile' and 'password'")
    if "fixtures" in scenario and not isinstance(scenario["fixtures"], (str, dict)):
        raise ScenarioError("'fixtures' must be a file name or the fixtures themselves")
    return scenario


def check_step(number, step):
    if not isinstance(step, dict):
        raise ScenarioError(f"step {number}: must be an object")
    kinds = [kind for kind in STEP_KINDS if kind in step]
    if len(kinds) != 1:
        raise ScenarioError(f"step {number}: must have exactly one of {', '.join(STEP_KINDS)}")
    kind = kinds[0]
    allowed = {kind, *COMMON_KEYS, *KIND_KEYS[kind]}
    unknown = sorted(set(step) - allowed)
    if unknown:
        raise ScenarioError(f"step {number}: unknown field {unknown[0]!r} for a {kind} step")
    value = step[kind]
    if kind == "queue" and not (isinstance(value, dict) and "game" in value):
        raise ScenarioError(f"step {number}: 'queue' must be an object of the outcome's fields with 'game'")
    if kind in ("operator", "player") and not (
        isinstance(value, str) and re.fullmatch(r"(GET|POST) /\S*", value)
    ):
        raise ScenarioError(f"step {number}: '{kind}' must be 'GET /path' or 'POST /path'")
    if kind in ("console", "balance") and not (isinstance(value, str) and value.strip()):
        raise ScenarioError(f"step {number}: '{kind}' must be a text")
    if kind == "balance":
        try:
            decimal.Decimal(value)
        except decimal.InvalidOperation:
            raise ScenarioError(f"step {number}: 'balance' must be an amount such as \"580.00\"")
    if "within" in step and not (
        isinstance(step["within"], (int, float)) and not isinstance(step["within"], bool) and step["within"] > 0
    ):
        raise ScenarioError(f"step {number}: 'within' must be a number of seconds")
    if "save" in step and not (
        isinstance(step["save"], dict) and all(isinstance(p, str) for p in step["save"].values())
    ):
        raise ScenarioError(f"step {number}: 'save' must map names to paths of the answer")
    if "expect" in step and kind == "balance":
        raise ScenarioError(f"step {number}: a balance step is its own expectation")
    if "expect" in step:
        check_expectation(number, step["expect"])


def check_expectation(number, expected):
    if not isinstance(expected, dict):
        return
    if set(expected) == {"matches"}:
        try:
            re.compile(expected["matches"])
        except (re.error, TypeError) as error:
            raise ScenarioError(f"step {number}: 'matches' takes a regular expression: {error}")
    if set(expected) == {"one of"} and not isinstance(expected["one of"], list):
        raise ScenarioError(f"step {number}: 'one of' takes a list")
    for value in expected.values():
        check_expectation(number, value)


def describe(step):
    for kind in STEP_KINDS:
        if kind in step:
            text = step[kind] if isinstance(step[kind], str) else json.dumps(step[kind], ensure_ascii=False)
            about = f" ({step['about']})" if "about" in step else ""
            return f"{kind} {text}{about}"
    return json.dumps(step)


# ---- the processes ----


class LineReader:
    """The lines a process writes, read on a thread of their own so that a wait can time out."""

    def __init__(self, stream, keep=None):
        self.lines = queue.Queue()
        self.keep = keep
        # Cleared once nobody reads them any more; the kept file still gets every line.
        self.queueing = True
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            if self.keep is not None:
                self.keep.write(line + "\n")
                self.keep.flush()
            if self.queueing:
                self.lines.put(line)
        self.lines.put(None)

    def next(self, seconds):
        try:
            return self.lines.get(timeout=seconds)
        except queue.Empty:
            return MISSING


def tail(path, count=20):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.readlines()[-count:]
    except OSError:
        return []


class Bench:
    """The server, its client, the operator's cookie and the player's token of one run."""

    def __init__(self, scenario, scenario_path, bin_dir, work, verbose):
        self.scenario = scenario
        self.scenario_dir = os.path.dirname(os.path.abspath(scenario_path))
        self.bin_dir = bin_dir
        self.work = work
        self.verbose = verbose
        self.key = secrets.token_hex(16)
        self.server = None
        self.client = None
        self.client_out = None
        self.client_err = None
        self.port = None
        self.origin = None
        self.cookie = None
        self.token = None
        self.server_log = os.path.join(work, "server.log")
        self.client_log = os.path.join(work, "client.log")

    # -- starting and stopping --

    def fixtures_file(self):
        fixtures = self.scenario.get("fixtures")
        if fixtures is None:
            return None
        if isinstance(fixtures, dict):
            path = os.path.join(self.work, "fixtures.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(fixtures, f)
            return path
        path = os.path.join(self.scenario_dir, fixtures)
        if not os.path.isfile(path):
            raise ScenarioError(f"no fixtures file {path}")
        return path

    def start_server(self):
        args = [
            os.path.join(self.bin_dir, "devserver"),
            "--otp", OTP, "--db", ":memory:", "--port", "0", "--ws-port", "0", "--qa",
            "--operator-key", self.key, "--seed", str(self.scenario.get("seed", DEFAULT_SEED)),
            "--hash-iterations", HASH_ITERATIONS,
        ]  # fmt: skip
        fixtures = self.fixtures_file()
        if fixtures:
            args += ["--fixtures", fixtures]
        if "clock" in self.scenario:
            args += ["--clock", str(self.scenario["clock"])]
        args += self.scenario.get("server", [])
        log = open(self.server_log, "w", encoding="utf-8")
        try:
            self.server = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                           stderr=subprocess.STDOUT, preexec_fn=end_with_parent)
        except OSError as error:
            raise ScenarioError(f"cannot start {args[0]}: {error} (build first: ./dev build)")
        reader = LineReader(self.server.stdout, keep=log)
        deadline = time.monotonic() + ANSWER_SECONDS
        while time.monotonic() < deadline:
            line = reader.next(deadline - time.monotonic())
            if line is None or line is MISSING:
                break
            found = re.search(r"REST on (http://127\.0\.0\.1:(\d+))", line)
            if found:
                self.origin, self.port = found.group(1), int(found.group(2))
                reader.queueing = False
                return
        lines = "".join(tail(self.server_log))
        raise ScenarioError(f"the development server did not report its port:\n{lines}")

    def start_client(self):
        data = os.path.join(self.work, "client-data")
        os.makedirs(data, exist_ok=True)
        args = [os.path.join(self.bin_dir, "client"), "--headless", "--console", "--server", self.origin,
                "--data", data]
        self.client_err = open(self.client_log, "w", encoding="utf-8")
        try:
            self.client = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           stderr=self.client_err)
        except OSError as error:
            raise ScenarioError(f"cannot start {args[0]}: {error} (build first: ./dev build)")
        self.client_out = LineReader(self.client.stdout)

    def stop(self):
        if self.client:
            try:
                self.client.stdin.write(b"quit\n")
                self.client.stdin.close()
            except OSError:
                pass
            stop_process(self.client)
        if self.server:
            self.server.terminate()
            stop_process(self.server)
        if self.client_err:
            self.client_err.close()

    # -- the console --

    def console(self, command):
        if self.client is None:
            self.start_client()
        if self.client.poll() is not None:
            raise StepFailed([f"the client has exited with status {self.client.returncode}"], None)
        words = command.split()
        seconds = ANSWER_SECONDS
        if words[0] in ("wait", "wait-scene", "wait-text", "wait-replay"):
            try:
                seconds += float(words[-1])
            except ValueError:
                pass
        try:
            self.client.stdin.write((command + "\n").encode("utf-8"))
            self.client.stdin.flush()
        except OSError:
            raise StepFailed(["the client stopped reading its commands"], None)
        line = self.client_out.next(seconds)
        if line is MISSING:
            raise StepFailed([f"no answer from the client within {seconds:g} s"], None)
        if line is None:
            raise StepFailed([f"the client exited without answering (status {self.client.wait()})"], None)
        try:
            return json.loads(line)
        except ValueError:
            raise StepFailed([f"the client's answer is not JSON: {line}"], None)

    # -- HTTP --

    def http(self, method, target, body=None, headers=()):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=ANSWER_SECONDS)
        try:
            connection.request(method, target, body=body, headers=dict(headers))
            response = connection.getresponse()
            text = response.read().decode("utf-8", "replace")
            return response.status, dict(response.getheaders()), text
        except OSError as error:
            raise StepFailed([f"{method} {target}: no answer from the server ({error})"], None)
        finally:
            connection.close()

    def operator(self, method, target, form=None):
        base = [("Origin", self.origin), ("Accept", "application/json")]
        if self.cookie is None:
            status, headers, text = self.http(
                "POST", "/dev/login", urllib.parse.urlencode({"key": self.key}),
                base + [("Content-Type", "application/x-www-form-urlencoded")])  # fmt: skip
            cookie = headers.get("Set-Cookie", "").split(";")[0]
            if status >= 400 or not cookie:
                raise StepFailed([f"the operator's sign-in was refused (HTTP {status}): {text[:200]}"], None)
            self.cookie = cookie
        headers = base + [("Cookie", self.cookie)]
        body = None
        if method == "POST":
            body = urllib.parse.urlencode(form or {})
            headers.append(("Content-Type", "application/x-www-form-urlencoded"))
        return self.http(method, target, body, headers)

    def player(self, method, target, body=None):
        if self.token is None:
            self.token = self.log_in()
        headers = [("Authorization", "Token " + self.token), ("Content-Type", "application/json")]
        return self.http(method, target, json.dumps(body) if method == "POST" else None, headers)

    def log_in(self):
        player = self.scenario.get("player")
        if not player:
            raise ScenarioError("a player or balance step needs the scenario's 'player'")
        # A device the server has not seen asks for the one-time code first, as the client's does.
        fields = {"mobile_number": player["mobile"], "password": player["password"]}
        for attempt in range(2):
            status, _, text = self.http("POST", "/user/login", json.dumps(fields),
                                        [("Content-Type", "application/json")])
            reply = parse_json(text)
            token = lookup(reply, "user_info.token")
            if isinstance(token, str) and token:
                return token
            if lookup(reply, "code") == 403 and "device_id" in (reply or {}) and attempt == 0:
                fields.update(device_id=reply["device_id"], verify_code=OTP)
                continue
            raise StepFailed([f"the player's login was refused (HTTP {status}): {text[:200]}"], None)
        raise StepFailed(["the player's login asked for the code twice"], None)


def end_with_parent():
    """In the server's process before it starts: a runner killed outright (a test's time-out) takes
    the server with it, where nothing else would stop it. The client ends by itself when its input
    closes."""
    try:
        import ctypes

        PR_SET_PDEATHSIG = 1
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


def stop_process(process):
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def parse_json(text):
    try:
        return json.loads(text)
    except ValueError:
        return None


# ---- the steps ----


def http_answer(status, headers, text):
    """What an HTTP step's expectations read: the JSON body, or the text when it is not JSON."""
    reply = parse_json(text)
    answer = {"status": status, "json": reply}
    if headers.get("Location"):
        answer["location"] = headers["Location"]
    if reply is None:
        answer["text"] = text
    return answer


def body_text(answer):
    text = answer.get("text")
    return (text if text is not None else json.dumps(answer["json"], ensure_ascii=False))[:300]


def check_http(step, answer, default_status):
    found = []
    if "status" in step:
        if answer["status"] != step["status"]:
            found.append(f"HTTP status: expected {step['status']}, got {answer['status']}")
    elif not default_status(answer["status"]):
        found.append(f"HTTP status: got {answer['status']}: {body_text(answer)}")
    reply = answer["json"]
    if "expect" in step:
        if reply is None:
            found.append(f"answer: expected JSON, got {body_text(answer)!r}")
        else:
            found += differences(step["expect"], reply)
    elif isinstance(reply, dict) and "code" in reply and reply["code"] not in (0, 200) and "status" not in step:
        found.append(f"code: expected 0 or 200, got {shown(reply['code'])} ({shown(reply.get('msg'))})")
    # An operator action that changed nothing sends the page back marked so.
    location = answer.get("location", "")
    if "status" not in step and "nothing=" in location:
        found.append(f"the server had nothing to do (redirected to {location})")
    return found


def run_step(bench, step, saved):
    """The answer of a step that holds, tried again for its `within` seconds; StepFailed otherwise."""
    within = step.get("within", 0)
    deadline = time.monotonic() + within
    while True:
        try:
            answer = attempt(bench, step)
            break
        except StepFailed as failure:
            if time.monotonic() >= deadline or failure.answer is None:
                raise
        time.sleep(RETRY_PAUSE)
    for name, path in step.get("save", {}).items():
        value = lookup(answer if "console" in step else answer["json"], path)
        if value is MISSING:
            raise StepFailed([f"save {name}: the answer has nothing at {path}"], answer)
        saved[name] = value
    return answer


def attempt(bench, step):
    """One try of a step: its answer, or StepFailed with what differed."""
    if "console" in step:
        answer = bench.console(step["console"])
        expected = step.get("expect", {})
        found = differences(expected, answer)
        if "ok" not in expected and answer.get("ok") is False:
            found.insert(0, f"the command failed: {answer.get('error')}")
    elif "queue" in step:
        answer = http_answer(*bench.operator("POST", "/dev/qa/next", {k: str(v) for k, v in step["queue"].items()}))
        found = check_http(step, answer, lambda status: status == 200)
    elif "operator" in step:
        method, target = step["operator"].split(" ", 1)
        answer = http_answer(*bench.operator(method, target, {k: str(v) for k, v in step.get("form", {}).items()}))
        found = check_http(step, answer, lambda status: status < 400)
    elif "player" in step:
        method, target = step["player"].split(" ", 1)
        answer = http_answer(*bench.player(method, target, step.get("body", {})))
        found = check_http(step, answer, lambda status: status == 200)
    else:
        answer = http_answer(*bench.player("GET", "/user/get_balance"))
        found = check_http({}, answer, lambda status: status == 200)
        balance = lookup(answer["json"], "balance") if isinstance(answer["json"], dict) else MISSING
        if not found and not (
            isinstance(balance, (int, float, str))
            and not isinstance(balance, bool)
            and amount(balance) == decimal.Decimal(step["balance"])
        ):
            found.append(f"the player's balance on the server: expected {step['balance']}, got {shown(balance)}")
    if found:
        raise StepFailed(found, answer)
    return answer


def amount(value):
    try:
        return decimal.Decimal(str(value))
    except decimal.InvalidOperation:
        return None


def run(scenario_path, bin_dir, verbose=False, keep=False):
    name = os.path.basename(scenario_path)
    try:
        scenario = load_scenario(scenario_path)
    except ScenarioError as error:
        print(f"qa_scenario: {name}: {error}", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="qa-scenario-")
    bench = Bench(scenario, scenario_path, bin_dir, work, verbose)
    saved = {}
    started = time.monotonic()
    number = 0
    step = None
    status = 0
    try:
        bench.start_server()
        if verbose:
            print(f"qa_scenario: {name}: server on {bench.origin}", file=sys.stderr)
        for number, written in enumerate(scenario["steps"], 1):
            step = substitute(written, saved)
            answer = run_step(bench, step, saved)
            if verbose:
                print(f"qa_scenario: {name}: step {number} ok: {describe(step)}: "
                      f"{json.dumps(answer, ensure_ascii=False)[:300]}", file=sys.stderr)
        print(f"qa_scenario: {name}: {len(scenario['steps'])} steps passed in "
              f"{time.monotonic() - started:.1f} s")
    except StepFailed as failure:
        print(f"qa_scenario: {name}: step {number} failed: {describe(step)}", file=sys.stderr)
        for line in failure.differences:
            print(f"  {line}", file=sys.stderr)
        if failure.answer is not None:
            print(f"  answer: {json.dumps(failure.answer, ensure_ascii=False)[:1000]}", file=sys.stderr)
        for title, path in (("server", bench.server_log), ("client", bench.client_log)):
            lines = tail(path)
            if lines:
                print(f"  the {title}'s last lines:", file=sys.stderr)
                sys.stderr.write("".join("    " + line for line in lines))
        status = 1
    except ScenarioError as error:
        where = f"step {number}: " if number else ""
        print(f"qa_scenario: {name}: {where}{error}", file=sys.stderr)
        status = 2
    finally:
        bench.stop()
        if keep:
            print(f"qa_scenario: {name}: logs kept in {work}", file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return status


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Runs a QA scenario against a fresh development server.")
    parser.add_argument("scenario", help="the scenario file (JSON)")
    parser.add_argument("--bin", default=os.path.join(root, "build", "bin"),
                        help="where devserver and client are (default: build/bin of this tree)")
    parser.add_argument("--verbose", action="store_true", help="print every step's answer")
    parser.add_argument("--keep", action="store_true", help="keep the server's and client's logs")
    args = parser.parse_args()
    # A stopped run still stops its server and client (the finally of run()).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    return run(args.scenario, args.bin, args.verbose, args.keep)


if __name__ == "__main__":
    sys.exit(main())
