"""The QA scenario runner: how it reads expectations and scenario files, and what it says and
returns when a run differs from its file, against the build's server and client.

    QA_BIN=build/bin python3 -m unittest tests/scenarios/qa_scenario_test.py
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUNNER = os.path.join(ROOT, "tools", "qa_scenario.py")
sys.path.insert(0, os.path.join(ROOT, "tools"))

import qa_scenario  # noqa: E402

BIN = os.environ.get("QA_BIN", os.path.join(ROOT, "build", "bin"))

# A player of the scenarios' own, so that these runs need no file beside them.
PLAYER = {"mobile": "+919812349101", "password": "qa-runner-1"}
FIXTURES = {"players": [dict(PLAYER, balance="500.00")]}


class Expectations(unittest.TestCase):
    ANSWER = {
        "ok": True,
        "text": "₹ 580.00",
        "count": 2,
        "amount": 580,
        "flag": True,
        "queryset": [{"id": 7, "status": "Success"}, {"id": 6, "status": "Wait"}],
        "toasts": ["Bet placed", "Balance low"],
        "nested": {"queued": {"result": "T"}},
    }

    def test_what_holds_and_what_differs(self):
        # (expectation, the answer's lines that differ: empty when it holds)
        cases = [
            ({"ok": True}, []),
            ({"ok": False}, ["ok: expected false, got true"]),
            ({"amount": 580.0}, []),  # a number by value, as the server may write 580 or 580.0
            ({"amount": "580"}, ['amount: expected "580", got 580']),  # but never a text for a number
            ({"count": True}, ["count: expected true, got 2"]),  # JSON's true is not 1
            ({"flag": 1}, ["flag: expected 1, got true"]),
            ({"queryset.0.status": "Success", "queryset.1.id": 6}, []),
            ({"queryset.-1.status": "Wait"}, []),
            ({"queryset.2.status": "Wait"}, ["queryset.2.status: expected \"Wait\", got nothing"]),
            ({"queryset.x": 1}, ["queryset.x: expected 1, got nothing"]),
            ({"missing": None}, ["missing: expected null, got nothing"]),
            ({"nested": {"queued": {"result": "T"}}}, []),
            ({"nested": {"queued.result": "A"}}, ['nested.queued.result: expected "A", got "T"']),
            ({"text": {"contains": "580"}}, []),
            ({"text": {"contains": "590"}}, ['text: expected it to contain "590", got "₹ 580.00"']),
            ({"toasts": {"contains": "Bet placed"}}, []),
            ({"toasts": {"contains": "Bet"}}, ['toasts: expected it to contain "Bet", got ["Bet placed", "Balance low"]']),
            ({"count": {"contains": "2"}}, ['count: expected it to contain "2", got 2']),
            ({"count": {"one of": [1, 2, 3]}}, []),
            ({"count": {"one of": ["2"]}}, ['count: expected one of ["2"], got 2']),
            ({"text": {"one of": []}}, ['text: expected one of [], got "₹ 580.00"']),
            ({"text": {"matches": r"^₹ \d+\.00$"}}, []),
            ({"text": {"matches": r">(1[0-4]|[5-9])<"}}, ['text: expected it to match ">(1[0-4]|[5-9])<", got "₹ 580.00"']),
            ({"amount": {"matches": "580"}}, ['amount: expected it to match "580", got 580']),
            ({"ok": True, "count": 3, "amount": 1}, ["count: expected 3, got 2", "amount: expected 1, got 580"]),
            ({"text": {"queued": 1}}, ['text: expected an object, got "₹ 580.00"']),
        ]
        for expected, differing in cases:
            with self.subTest(expected=expected):
                self.assertEqual(qa_scenario.differences(expected, self.ANSWER), differing)

    def test_saved_values_fill_later_steps(self):
        saved = {"id": 1, "period": "202701150961"}
        # (written, as run)
        cases = [
            ("${id}", 1),  # a number the server compares as one stays a number
            ("id=${id}", "id=1"),
            ({"form": {"id": "${id}"}}, {"form": {"id": 1}}),
            (["GET /r?period=${period}", "${period}"], ["GET /r?period=202701150961", "202701150961"]),
            ("$id and {id}", "$id and {id}"),
        ]
        for written, run in cases:
            with self.subTest(written=written):
                self.assertEqual(qa_scenario.substitute(written, saved), run)
        with self.assertRaisesRegex(qa_scenario.ScenarioError, r"\$\{later\} is used before a step saves it"):
            qa_scenario.substitute({"console": "get ${later}"}, saved)


class ScenarioFiles(unittest.TestCase):
    def load(self, scenario):
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump(scenario, f)
        self.addCleanup(os.remove, f.name)
        return qa_scenario.load_scenario(f.name)

    def test_a_file_that_cannot_run_as_written_is_refused_with_where(self):
        # (the scenario, what the refusal says)
        cases = [
            ({"steps": [{"console": "scene"}], "fixture": "x.json"}, "unknown field 'fixture'"),
            ({"steps": []}, "'steps' must be a list of at least one step"),
            ({"steps": [{"console": "scene", "balance": "1"}]}, "step 1: must have exactly one of"),
            ({"steps": [{"console": "scene"}, {"about": "nothing to do"}]}, "step 2: must have exactly one of"),
            ({"steps": [{"console": "scene", "expcet": {"ok": True}}]}, "step 1: unknown field 'expcet'"),
            ({"steps": [{"console": "scene", "form": {}}]}, "step 1: unknown field 'form' for a console step"),
            ({"steps": [{"balance": "five"}]}, "step 1: 'balance' must be an amount"),
            ({"steps": [{"balance": "5", "expect": {"balance": 5}}]}, "a balance step is its own expectation"),
            ({"steps": [{"queue": {"result": "T"}}]}, "step 1: 'queue' must be an object of the outcome's fields"),
            ({"steps": [{"operator": "/dev/withdrawals/approve"}]}, "'operator' must be 'GET /path' or 'POST /path'"),
            ({"steps": [{"player": "DELETE /user"}]}, "'player' must be 'GET /path' or 'POST /path'"),
            ({"steps": [{"console": "scene", "within": "5"}]}, "'within' must be a number of seconds"),
            ({"steps": [{"console": "scene", "within": True}]}, "'within' must be a number of seconds"),
            ({"steps": [{"console": "scene", "save": {"x": 1}}]}, "'save' must map names to paths"),
            ({"steps": [{"console": "get t", "expect": {"text": {"matches": "(5"}}}]}, "'matches' takes a regular expression"),
            ({"steps": [{"console": "get t", "expect": {"a": {"b": {"one of": "5"}}}}]}, "'one of' takes a list"),
            ({"steps": [{"console": "scene"}], "seed": 0}, "'seed' must be a whole number from 1"),
            ({"steps": [{"console": "scene"}], "clock": "1800000000"}, "'clock' must be a whole number"),
            ({"steps": [{"console": "scene"}], "server": "--viduvo-speed 4"}, "'server' must be a list of texts"),
            ({"steps": [{"console": "scene"}], "player": {"mobile": "+91"}}, "'player' must be an object of"),
            ({"steps": [{"console": "scene"}], "fixtures": ["a.json"]}, "'fixtures' must be a file name"),
        ]
        for scenario, refusal in cases:
            with self.subTest(scenario=scenario):
                with self.assertRaises(qa_scenario.ScenarioError) as caught:
                    self.load(scenario)
                self.assertIn(refusal, str(caught.exception))

    def test_a_well_formed_file_loads(self):
        scenario = {
            "fixtures": FIXTURES,
            "seed": 3,
            "clock": 1800000000,
            "server": ["--viduvo-speed", "4"],
            "player": PLAYER,
            "steps": [
                {"console": "scene", "expect": {"scene": "Scenes/Login"}, "within": 0.5, "about": "x"},
                {"queue": {"game": "zoroz", "result": "T", "for": "staked"}},
                {"operator": "POST /dev/withdrawals/approve", "form": {"id": "${w}"}, "status": 303},
                {"player": "POST /user/x", "body": {"a": 1}, "save": {"w": "id"}},
                {"balance": "12.50", "within": 3},
            ],
        }
        self.assertEqual(self.load(scenario), scenario)


@unittest.skipUnless(
    os.access(os.path.join(BIN, "devserver"), os.X_OK) and os.access(os.path.join(BIN, "client"), os.X_OK),
    f"needs devserver and client in {BIN}",
)
class Runs(unittest.TestCase):
    """The runner as a script, against a fresh server each run."""

    def run_scenario(self, steps, **extra):
        scenario = dict({"fixtures": FIXTURES, "player": PLAYER, "steps": steps}, **extra)
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump(scenario, f)
        self.addCleanup(os.remove, f.name)
        done = subprocess.run(
            [sys.executable, RUNNER, f.name, "--bin", BIN, "--verbose"],
            capture_output=True, text=True, timeout=120,
        )  # fmt: skip
        return done.returncode, done.stdout, done.stderr

    def test_a_scenario_whose_steps_hold_passes(self):
        status, out, err = self.run_scenario([
            {"balance": "500.00"},
            {"console": "wait-scene Scenes/Login 20"},
            {"console": "scene", "expect": {"scene": "Scenes/Login"}},
            {"operator": "GET /dev/qa/queue", "expect": {"queued.zoroz": []}},
        ])  # fmt: skip
        self.assertEqual(status, 0, err)
        self.assertIn("4 steps passed", out)

    def test_the_first_step_that_differs_stops_the_run_and_says_what_differed(self):
        # (steps, the failing step's number, lines its report must hold)
        cases = [
            (
                [{"balance": "500.00"}, {"balance": "999.00", "about": "a wrong balance"}],
                2,
                ["balance 999.00 (a wrong balance)",
                 "the player's balance on the server: expected 999.00, got 500"],
            ),
            (
                [{"console": "wait-scene Scenes/Login 20"}, {"console": "scene", "expect": {"scene": "Scenes/Home"}}],
                2,
                ['console scene', 'scene: expected "Scenes/Home", got "Scenes/Login"'],
            ),
            (
                [{"console": "get noSuchElement"}],
                1,
                ["the command failed: no element named 'noSuchElement'"],
            ),
            (
                [{"console": "wait-text noSuchElement x 0.2"}],
                1,
                ["the command failed: no element named 'noSuchElement'"],
            ),
            (
                [{"queue": {"game": "zoroz", "result": "X"}}],
                1,
                ["HTTP status: got 400", "result"],
            ),
            (
                [{"player": "GET /user/withdrawals?p=1&p_size=10", "expect": {"page.count": 1}}],
                1,
                ["page.count: expected 1, got 0"],
            ),
            (
                [{"operator": "POST /dev/withdrawals/approve", "form": {"id": "9"}}],
                1,
                ["the server had nothing to do"],
            ),
            (
                [{"console": "scene", "expect": {"scene": "Scenes/Home"}, "within": 0.6}],
                1,
                ['scene: expected "Scenes/Home", got "Scenes/Login"'],
            ),
        ]  # fmt: skip
        for steps, failing, lines in cases:
            with self.subTest(steps=steps):
                status, out, err = self.run_scenario(steps + [{"balance": "1.00", "about": "never reached"}])
                self.assertEqual(status, 1, err)
                self.assertIn(f"step {failing} failed: ", err)
                for line in lines:
                    self.assertIn(line, err)
                self.assertNotIn("never reached", err)
                self.assertNotIn("passed", out)

    def test_a_name_no_step_saved_stops_the_run_as_the_file_s_fault(self):
        status, _, err = self.run_scenario([
            {"console": "wait-scene Scenes/Login 20"},
            {"console": "tap playAsMobileButton", "within": 5},
            {"console": "type loginMobileInput ${mobile}"},
        ])  # fmt: skip
        self.assertEqual(status, 2, err)
        self.assertIn("step 3: ${mobile} is used before a step saves it", err)

    def test_saved_answers_reach_later_steps(self):
        status, _, err = self.run_scenario([
            {"player": "GET /user/get_balance", "save": {"balance": "balance"}},
            {"console": "scene", "expect": {"scene": "Scenes/Login"}, "within": 20},
            {"console": "tap playAsMobileButton", "within": 5},
            {"console": "type loginPasswordInput ${balance}"},
            {"console": "get loginPasswordInput", "expect": {"text": "500"}},
        ])  # fmt: skip
        self.assertEqual(status, 0, err)

    def test_a_file_that_cannot_run_exits_2_before_any_server(self):
        status, _, err = self.run_scenario([{"console": "scene", "expcet": {}}])
        self.assertEqual(status, 2)
        self.assertIn("step 1: unknown field 'expcet'", err)
        status, _, err = self.run_scenario([{"console": "scene"}], fixtures="no-such-fixtures.json")
        self.assertEqual(status, 2)
        self.assertIn("no fixtures file", err)

    def test_fixtures_the_server_refuses_stop_the_run(self):
        status, _, err = self.run_scenario(
            [{"console": "scene"}], fixtures={"players": [{"mobile": "+919812349102", "password": "x"}]}
        )
        self.assertEqual(status, 2)
        self.assertIn("did not report its port", err)
        self.assertIn("players[0]", err)


if __name__ == "__main__":
    unittest.main()
