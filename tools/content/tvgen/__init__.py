"""Content generator for Tillverra: prefabs and scenes as JSON, from compact descriptions."""
