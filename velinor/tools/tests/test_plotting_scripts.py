#!/usr/bin/env python3
"""Runs the two plotting scripts on fixture files."""
